// The two phases of a frame through the real command table, with the
// effect's render thread running and the frame rendered for real: what
// pre-render asks for, what render leaves in the output and the info panel,
// and how a failing frame leaves both. The host's side of the frame request,
// the parameter checkout and the composition are stand-ins until the
// simulated host serves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <regex>
#include <string>

#include "composition_stand_in.h"
#include "effect_params.h"
#include "host/aegp/aegp_registry.h"
#include "host/aegp/preferences.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "scene/effect_sequence_data.h"
#include "smart_render_stand_in.h"
#include "support/grid_test_support.h"
#include "world_stand_in.h"

namespace {

using P = EffectParamIndex;

constexpr A_long kCompWidth = 64;
constexpr A_long kCompHeight = 48;

struct Checkouts {
  std::vector<PF_ParamDef>* values = nullptr;
  PF_EffectWorld* input = nullptr;
};
Checkouts checkouts;

PF_Err checkout(PF_ProgPtr, A_long index, A_long, A_long, A_u_long, PF_ParamDef* def) {
  *def = checkouts.values->at(index);
  if (index == P::kInputLayer) def->u.ld = *checkouts.input;
  return PF_Err_NONE;
}

PF_Err checkin(PF_ProgPtr, PF_ParamDef*) { return PF_Err_NONE; }

bool all_zero(const TestWorld& world) {
  const auto& bytes = world.bytes();
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

class SmartRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new fxhost::HostServices;
    host_->install<fxhost::AegpRegistry>();
    host_->install<fxhost::Preferences>();
    table_ = new CommandTable(make_command_table());
    ASSERT_EQ(host_->call(entry_of(*table_), PF_Cmd_GLOBAL_SETUP).err, PF_Err_NONE);
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(host_->call(entry_of(*table_), PF_Cmd_GLOBAL_SETDOWN).err, PF_Err_NONE);
    delete table_;
    delete host_;
  }

  SmartRender() {
    grid_handle_ = host_->handles().create(sizeof(ControlPointGrid));
    new (host_->handles().peek(grid_handle_)) ControlPointGrid(make_lattice(2, 2));
    for (int i = 0; i < params_.size(); ++i) values_.push_back(params_.def(i));
    values_[P::kMeshDistortion].u.arb_d.value = grid_handle_;
    // Few triangles keep the frames quick.
    values_[P::kSubdivisions].u.fd.value = fixed(10);
    values_[P::kAdaptive].u.bd.value = 0;
    // The stand-in composition takes no expressions.
    values_[P::kTieToLayer].u.bd.value = 0;
    checkouts = {&values_, input_.get()};
    frames_.input = input_.get();
    frames_.output = output_.get();

    PF_InData in = in_data();
    PF_OutData out{};
    EXPECT_EQ(dispatch_command_guarded(*table_, PF_Cmd_SEQUENCE_SETUP, &in, &out, nullptr, nullptr,
                                       nullptr),
              PF_Err_NONE);
    sequence_ = out.sequence_data;
  }
  ~SmartRender() override {
    PF_InData in = in_data();
    PF_OutData out{};
    EXPECT_EQ(dispatch_command_guarded(*table_, PF_Cmd_SEQUENCE_SETDOWN, &in, &out, nullptr,
                                       nullptr, nullptr),
              PF_Err_NONE);
    host_->handles().dispose(grid_handle_);
    EXPECT_EQ(composition_.live_references(), 0);
    EXPECT_TRUE(host_->suites().take_unreleased().empty());
  }

  PF_InData in_data() {
    PF_InData in = host_->in_data();
    in.utils = worlds_.utils();
    in.sequence_data = sequence_;
    in.inter.checkout_param = checkout;
    in.inter.checkin_param = checkin;
    in.width = kCompWidth;
    in.height = kCompHeight;
    in.quality = 1;
    return in;
  }

  // Command 24 asking for `rect` of the frame; the message, if any, in
  // `message`.
  PF_Err render(const PF_Rect& rect = {0, 0, kCompWidth, kCompHeight}) {
    PF_InData in = in_data();
    PF_OutData out{};
    const PF_Err err = dispatch_command_guarded(*table_, PF_Cmd_SMART_RENDER, &in, &out, nullptr,
                                                nullptr, frames_.render_extra(rect));
    message_ = out.return_msg;
    return err;
  }

  static fxhost::HostServices* host_;
  static CommandTable* table_;
  EffectParams params_{*host_};
  std::vector<PF_ParamDef> values_;
  CompositionStandIn composition_{*host_, kCompWidth, kCompHeight};
  WorldStandIn worlds_{*host_};
  SmartRenderStandIn frames_{*host_};
  TestWorld input_{kCompWidth, kCompHeight, PF_PixelFormat_ARGB32};
  TestWorld output_{kCompWidth, kCompHeight, PF_PixelFormat_ARGB32};
  PF_Handle grid_handle_;
  PF_Handle sequence_ = nullptr;
  std::string message_;
};

fxhost::HostServices* SmartRender::host_ = nullptr;
CommandTable* SmartRender::table_ = nullptr;

TEST_F(SmartRender, PreRenderAsksForTheWholeLayerAndAnswersTheCompositionsRectangle) {
  PF_InData in = in_data();
  PF_OutData out{};
  PF_PreRenderExtra* extra = frames_.pre_render_extra({10, 8, 30, 20});
  ASSERT_EQ(dispatch_command_guarded(*table_, PF_Cmd_SMART_PRE_RENDER, &in, &out, nullptr, nullptr,
                                     extra),
            PF_Err_NONE);
  ASSERT_EQ(frames_.layer_requests.size(), 1u);
  const PF_RenderRequest& asked = frames_.layer_requests[0].request;
  EXPECT_EQ(frames_.layer_requests[0].index, 0);
  EXPECT_EQ(asked.rect.left, 0);
  EXPECT_EQ(asked.rect.top, 0);
  EXPECT_EQ(asked.rect.right, kCompWidth);
  EXPECT_EQ(asked.rect.bottom, kCompHeight);
  EXPECT_EQ(asked.channel_mask, PF_ChannelMask_ARGB);
  EXPECT_TRUE(asked.preserve_rgb_of_zero_alpha);
  // The stand-in's layer sits at the composition's origin.
  const PF_PreRenderOutput& result = frames_.pre_render_output();
  EXPECT_EQ(result.max_result_rect.right, kCompWidth);
  EXPECT_EQ(result.max_result_rect.bottom, kCompHeight);
  EXPECT_EQ(result.result_rect.left, 10);
  EXPECT_EQ(result.result_rect.bottom, 20);
}

TEST_F(SmartRender, AFrameFillsTheOutputAndShowsItsCountsInTheInfoPanel) {
  ASSERT_EQ(render(), PF_Err_NONE) << message_;
  EXPECT_EQ(frames_.copies, 1);
  ASSERT_EQ(frames_.info_lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(frames_.info_lines[0].first, std::regex(R"(\d+\.\d\d K triangles)")))
      << frames_.info_lines[0].first;
  EXPECT_TRUE(
      std::regex_match(frames_.info_lines[0].second, std::regex(R"(\d+ completed iterations)")))
      << frames_.info_lines[0].second;
  EXPECT_FALSE(all_zero(output_));
}

TEST_F(SmartRender, WithoutInputPixelsTheOutputIsTransparentAndNothingRenders) {
  frames_.input = nullptr;
  ASSERT_EQ(render(), PF_Err_NONE);
  EXPECT_TRUE(all_zero(output_));
  EXPECT_EQ(frames_.copies, 0);
  EXPECT_TRUE(frames_.info_lines.empty());
}

// The frame fails after the output was checked out: the output must not
// keep what it held, and the reason reaches the host.
TEST_F(SmartRender, SeventeenLightsFailTheFrameWithTheirMessageAndATransparentOutput) {
  composition_.light_count = 17;
  EXPECT_EQ(render(), PF_Err_NONE);
  EXPECT_NE(message_.find("Too many lights: maximum light count is 16"), std::string::npos)
      << message_;
  EXPECT_EQ(message_.rfind("Plugin error (AELightArray:74): ", 0), 0u) << message_;
  EXPECT_TRUE(all_zero(output_));
  EXPECT_EQ(frames_.copies, 0);
}

// A copy the host refuses must still give the read-back buffer back on the
// render thread: released anywhere else it stays mapped, and the next frame
// of that size cannot read back into it.
TEST_F(SmartRender, AFailedCopyIntoTheOutputLeavesTheNextFrameOfThatSizeWorking) {
  frames_.copy_error = PF_Err_OUT_OF_MEMORY;
  EXPECT_EQ(render(), PF_Err_OUT_OF_MEMORY);
  EXPECT_TRUE(all_zero(output_));
  frames_.copy_error = PF_Err_NONE;
  ASSERT_EQ(render(), PF_Err_NONE) << message_;
  EXPECT_EQ(frames_.copies, 2);
  EXPECT_FALSE(all_zero(output_));
}

TEST_F(SmartRender, TieToLayerWritesItsSixExpressionsAtTheFirstFrameOnly) {
  values_[P::kTieToLayer].u.bd.value = 1;
  ASSERT_EQ(render(), PF_Err_NONE) << message_;
  ASSERT_EQ(render(), PF_Err_NONE) << message_;
  using Set = std::vector<std::pair<std::intptr_t, std::string>>;
  EXPECT_EQ(composition_.expressions,
            (Set{{0x1000 + 36, "transform.position[0]-thisComp.width/2.0"},
                 {0x1000 + 37, "transform.position[1]-thisComp.height/2.0"},
                 {0x1000 + 38, "transform.anchorPoint[0]-thisLayer.width/2.0"},
                 {0x1000 + 39, "transform.anchorPoint[1]-thisLayer.height/2.0"},
                 {0x2000 + AEGP_LayerStream_SCALE, "[100.0,100.0]//do not modify"},
                 {0x2000 + AEGP_LayerStream_ROTATION, "0.0 //do not modify"}}));
}

// An output of part of the frame holds that part of the whole frame.
TEST_F(SmartRender, APartOfTheFrameIsTheCropOfTheWholeFrame) {
  ASSERT_EQ(render(), PF_Err_NONE) << message_;
  const std::vector<std::uint8_t> whole = output_.bytes();
  TestWorld part(24, 16, PF_PixelFormat_ARGB32);
  frames_.output = part.get();
  ASSERT_EQ(render({20, 12, 44, 28}), PF_Err_NONE) << message_;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x)
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(part.bytes()[(y * 24 + x) * 4 + c],
                    whole[((y + 12) * kCompWidth + x + 20) * 4 + c], 1)
            << x << ", " << y << " channel " << c;
}

}  // namespace
