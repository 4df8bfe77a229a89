// The checkout of every parameter, inside an instance's command in the
// simulated host: the values at the command's time, the input layer's
// pixels, and everything checked back in when the last holder lets go.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/plugin_error.h"
#include "host/composition/applied_effect.h"
#include "host/composition/layer_defaults.h"
#include "plugin/scoped_checkout_all.h"
#include "support/host_composition.h"
#include "support/stand_in_effect.h"

namespace {

class ScopedCheckoutAllTest : public ::testing::Test {
 protected:
  ScopedCheckoutAllTest() {
    fxhost::Composition comp;
    comp.width = 6;
    comp.height = 4;
    comp.layers.push_back(fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Solid"));
    host.composition.set_composition(comp);
    // Three parameters after the input layer: two integer sliders and one float slider.
    effect.params = {slider(1, 0), slider(2, 20), float_slider(3, 1.5)};
    effect.declare(host.services);
    applied = std::make_unique<fxhost::AppliedEffect>(host.services, effect.entry(), arbitrary);
    // Parameter 1 runs from 0 at frame 0 to 100 at frame 10.
    PF_ParamDefUnion value{};
    // A zeroed union keys parameter 1 at 0 on frame 0; the second key at ten time steps makes the
    // value at frame 3 read 30, as the first test expects.
    applied->instance().set_keyframe(1, 0, value);
    value.sd.value = 100;
    applied->instance().set_keyframe(1, 10 * comp.time_step(), value);
  }
  // Runs `body` inside a command at `frame`; the command's result.
  fxhost::CallResult during_command(A_long frame, std::function<void(PF_InData*)> body) {
    // The hook runs `body` only during the smart render command. It is cleared after the run so
    // that no later command calls the captured lambda.
    effect.on_command = [body](PF_Cmd command, PF_InData* in) {
      if (command == PF_Cmd_SMART_RENDER) body(in);
    };
    // The body runs inside this call, while the host still counts the instance's checkouts as
    // belonging to the command.
    const fxhost::CallResult result = applied->run(PF_Cmd_SMART_RENDER, frame);
    effect.on_command = nullptr;
    return result;
  }
  std::size_t outstanding() const { return applied->checkouts().outstanding(); }

  InProcessComposition host;
  StandInEffect effect;
  NoArbitraryData arbitrary;
  std::unique_ptr<fxhost::AppliedEffect> applied;
};

TEST_F(ScopedCheckoutAllTest, ChecksOutAtTheCommandsTimeAndEverythingGoesBack) {
  const struct {
    const char* name;
    bool include_input;
    std::size_t count;
  } cases[] = {
      {"with the input layer", true, 4},
      {"without the input layer", false, 3},
  };
  for (const auto& c : cases) {
    during_command(3, [&](PF_InData* in) {
      {
        // The count of 4 includes index 0, the input layer; without it, index 0 stays null and
        // only the three parameters are checked out.
        tolvek::ScopedCheckoutAll all(in, 4, c.include_input);
        PF_ParamDef** params = all.param_array();
        EXPECT_EQ(outstanding(), c.count) << c.name;
        ASSERT_EQ(params[0] != nullptr, c.include_input) << c.name;
        if (c.include_input) {
          // The solid layer is as wide as the 6 x 4 composition.
          EXPECT_EQ(params[0]->u.ld.width, 6) << c.name;
        }
        EXPECT_EQ(params[1]->u.sd.value, 30) << c.name << ": the value at frame 3";
        EXPECT_EQ(params[2]->u.sd.value, 20) << c.name;
        EXPECT_DOUBLE_EQ(params[3]->u.fs_d.value, 1.5) << c.name;
      }
      // Leaving the inner block checks everything back in while the command is still running, so
      // the host logs no violation.
      EXPECT_EQ(outstanding(), 0u) << c.name;
    });
  }
  EXPECT_EQ(host.services.log().violations(), std::vector<std::string>{});
}

TEST_F(ScopedCheckoutAllTest, ARefusedCheckoutIsThrownWithTheOnesAlreadyOutCheckedBackIn) {
  // The third checkout fails. The two already done must be checked back in before the exception
  // escapes, which the later counts of 0 outstanding and 2 in total confirm.
  host.services.faults().arm("checkout_param", PF_Err_OUT_OF_MEMORY, 3);
  during_command(0, [&](PF_InData* in) {
    try {
      tolvek::ScopedCheckoutAll all(in, 4, true);
      ADD_FAILURE() << "no throw";
    } catch (const tolvek::PFErrException& error) {
      EXPECT_EQ(error.code(), PF_Err_OUT_OF_MEMORY);
    }
    EXPECT_EQ(outstanding(), 0u);
  });
  EXPECT_EQ(applied->checkouts().total(), 2);
  EXPECT_EQ(host.services.log().violations(), std::vector<std::string>{});
}

TEST_F(ScopedCheckoutAllTest, SharedHoldersCheckInOnceWhenTheLastLetsGo) {
  during_command(0, [&](PF_InData* in) {
    // Both holders share one object, so the checkins happen only when the last holder resets:
    // three parameters stay out until then.
    auto first = std::make_shared<tolvek::ScopedCheckoutAll>(in, 4, false);
    auto second = first;
    first.reset();
    EXPECT_EQ(outstanding(), 3u);
    second.reset();
    EXPECT_EQ(outstanding(), 0u);
  });
  EXPECT_EQ(host.services.log().violations(), std::vector<std::string>{});
}

TEST_F(ScopedCheckoutAllTest, AHolderKeptPastTheCommandIsABrokenRule) {
  std::shared_ptr<tolvek::ScopedCheckoutAll> kept;
  PF_InData in_data{};
  during_command(0, [&](PF_InData* in) {
    // The in-data is copied to an outer variable so the kept holder still has something to point
    // at after the command returns.
    in_data = *in;
    kept = std::make_shared<tolvek::ScopedCheckoutAll>(&in_data, 2, false);
  });
  // The holder outlives the command, so the host reclaims the checkouts when the command ends and
  // logs the first one it had to take back.
  EXPECT_EQ(host.services.log().violations(),
            std::vector<std::string>{"command 24 did not check in parameter 1"});
  host.services.log().clear();
  kept.reset();  // too late: the host took it back already
  EXPECT_EQ(host.services.log().violations(),
            std::vector<std::string>{"checkin_param of a parameter the host did not check out"});
}

}  // namespace
