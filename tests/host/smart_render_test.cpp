// One frame through the two-phase frame request, with effects linked into
// the test: what pre-render is asked and answers, the output world that
// follows from it, the host's rules on checkouts, the info panel, the fills
// of a world, and the output encoded as image files.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/composition/applied_effect.h"
#include "host/render/encoded_image.h"
#include "host/render/fill_matte.h"
#include "host/render/info_panel.h"
#include "host/render/smart_render.h"
#include "plugins/render_commands.h"
#include "support/host_composition.h"
#include "support/named_case.h"
#include "support/plate_composition.h"
#include "support/stand_in_effect.h"
#include "temp_folder.h"

namespace {

using fxhost::FrameOutcome;
using fxhost::OutputWorld;

// The layer and the frame are both 8 by 6, so layer_pixel divides by 7 and 5 to make its ramps
// reach exactly 1 at the last column and row.
constexpr A_long kWidth = 8, kHeight = 6;

// Every pixel its own: red across, green down, blue and alpha fixed.
PF_PixelFloat layer_pixel(A_long x, A_long y) {
  // The fields are alpha, red, green and blue in that order: alpha 1, red x/7, green y/5, blue
  // 0.25. For example, pixel (7, 5) is {1, 1, 1, 0.25}.
  return {1.0f, x / float(kWidth - 1), y / float(kHeight - 1), 0.25f};
}

using Effect = std::function<PF_Err(PF_Cmd, PF_InData*, PF_OutData*, void*)>;

// The stand-in renderer of the loaded test plug-in, linked in.
PF_Err swapping_effect(PF_Cmd cmd, PF_InData* in, PF_OutData* out, void* extra) {
  PF_Err err = PF_Err_NONE;
  // render_command reports failure through err, passed by reference, and this adapter returns it.
  // PartOfTheOutput expects its output with red and blue exchanged.
  render_command(cmd, in, out, extra, err);
  return err;
}

// A host with an 8 x 6 footage layer holding the effect, at `depth`.
struct RenderHost {
  // The members are built in declaration order, so host, the installed services and effect_ exist
  // before the body runs. The composition is set before parameter setup begins, and the applied
  // effect is built last. Its lambda drops the parameter and layer arguments and forwards the rest
  // to effect_ through this object.
  explicit RenderHost(int depth, Effect effect = swapping_effect) : effect_(std::move(effect)) {
    host.composition.set_composition(plate_composition(kWidth, kHeight, depth, layer_pixel));
    host.services.params().begin_setup();
    applied = std::make_unique<fxhost::AppliedEffect>(
        host.services,
        [this](PF_Cmd cmd, PF_InData* in, PF_OutData* out, PF_ParamDef*[], PF_LayerDef*,
               void* extra) { return effect_(cmd, in, out, extra); },
        arbitrary);
  }

  FrameOutcome render(const PF_Rect& request, A_long frame = 0) {
    // The frame defaults to 0. The outcome carries the error, the output world if any, and the
    // maximum result rectangle.
    return smart.render(*applied, frame, request);
  }

  InProcessComposition host;
  // Each install hands back a reference to the service it added to host's services, and the tests
  // read or call that service through it.
  fxhost::InfoPanel& info = host.services.install<fxhost::InfoPanel>();
  fxhost::FillMatte& fills = host.services.install<fxhost::FillMatte>();
  fxhost::SmartRender& smart = host.services.install<fxhost::SmartRender>();
  NoArbitraryData arbitrary;
  // Held so the applied effect's callback can reach it for as long as the host lives.
  Effect effect_;
  std::unique_ptr<fxhost::AppliedEffect> applied;
};

// What the layer's pixel looks like in a world of `depth` bits.
float at_depth(float v, int depth) {
  // For 8 bits, the value is rounded to the nearest of 255 steps: 0.25 gives 63.75, which rounds
  // to 64, so 64/255. A 16-bit world's white is 32768, so 0.25 stays exactly 8192/32768. Float
  // worlds keep the value as it is.
  if (depth == 8) return std::lround(v * 255) / 255.0f;
  if (depth == 16) return std::lround(v * 32768) / 32768.0f;
  return v;
}

struct Request {
  std::string name;
  PF_Rect rect;
  // For example, a request hanging past the layer's edge is expected to be cut back to the layer.
  PF_Rect expected;  // the output world's rectangle
};

struct DepthAndRequest {
  std::string name;
  int depth;
  Request request;
};

class PartOfTheOutput : public ::testing::TestWithParam<DepthAndRequest> {};

// The output world covers what was asked of the layer; its pixels are those
// of the whole frame at the same place, at the frame's depth.
TEST_P(PartOfTheOutput, IsTheSameCropOfTheWholeFrame) {
  // The case name is the request's name plus the depth, e.g. "inside_16".
  const DepthAndRequest& c = GetParam();
  RenderHost host(c.depth);
  const FrameOutcome outcome = host.render(c.request.rect);
  ASSERT_TRUE(outcome.rendered()) << outcome.result.message;
  const PF_EffectWorld& world = outcome.output->world();
  const PF_Rect& e = c.request.expected;
  // The maximum result is always the whole layer, whatever part was asked.
  EXPECT_EQ(outcome.max_result_rect.right, kWidth);
  EXPECT_EQ(outcome.max_result_rect.bottom, kHeight);
  EXPECT_EQ(world.origin_x, e.left);
  EXPECT_EQ(world.origin_y, e.top);
  ASSERT_EQ(world.width, e.right - e.left);
  ASSERT_EQ(world.height, e.bottom - e.top);
  EXPECT_EQ(world.world_flags & PF_WorldFlag_WRITEABLE, PF_WorldFlag_WRITEABLE);
  for (A_long y = 0; y < world.height; ++y)
    for (A_long x = 0; x < world.width; ++x) {
      const PF_PixelFloat in = layer_pixel(x + e.left, y + e.top);
      const PF_PixelFloat out = outcome.output->pixel(x, y);
      // The effect exchanges red and blue, so each output channel is compared with the other one
      // in the input, rounded to the world's depth.
      EXPECT_EQ(out.red, at_depth(in.blue, c.depth)) << x << ", " << y;
      EXPECT_EQ(out.green, at_depth(in.green, c.depth)) << x << ", " << y;
      EXPECT_EQ(out.blue, at_depth(in.red, c.depth)) << x << ", " << y;
    }
  // A correct render must leave nothing in the host's log of broken rules.
  EXPECT_EQ(host.host.services.log().violations(), std::vector<std::string>{});
}

std::vector<DepthAndRequest> depths_and_requests() {
  const std::vector<Request> requests{{"whole", {0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}},
                                      {"inside", {2, 1, 5, 4}, {2, 1, 5, 4}},
                                      {"hanging_over", {6, 4, 12, 9}, {6, 4, kWidth, kHeight}}};
  std::vector<DepthAndRequest> cases;
  // Three depths times three requests make nine cases.
  for (int depth : {8, 16, 32})
    for (const Request& r : requests)
      cases.push_back({r.name + "_" + std::to_string(depth), depth, r});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, PartOfTheOutput, ::testing::ValuesIn(depths_and_requests()),
                         CaseName());

TEST(SmartRender, NothingOfTheLayerAskedForRendersNothing) {
  RenderHost host(8);
  // This request lies wholly outside the 8 by 6 layer. The result is no error and no output world,
  // rather than an empty one.
  const FrameOutcome outcome = host.render({20, 20, 30, 30});
  EXPECT_EQ(outcome.result.err, PF_Err_NONE);
  EXPECT_EQ(outcome.output, nullptr);
}

TEST(SmartRender, TheInfoPanelShowsTheLinesOfTheLastFrame) {
  RenderHost host(16);
  host.render({0, 0, kWidth, kHeight}, 2);
  // The second frame's lines replace the first's, so only frame 3's show.
  host.render({0, 0, kWidth, kHeight}, 3);
  EXPECT_EQ(host.info.shown(), (std::vector<fxhost::InfoPanel::Lines>{{"frame 3", "depth 16"}}));
}

// An effect that breaks one of the host's rules in one phase, behaving in
// the other. Callbacks it keeps from an earlier frame reach the host too.
struct Breach {
  std::string name;
  // A null phase function means that phase keeps behaving even in the breaking frame.
  std::function<PF_Err(PF_InData*, PF_PreRenderExtra*)> pre_render;
  std::function<PF_Err(PF_InData*, PF_SmartRenderExtra*)> render;
  // This is a fragment that the noted violation must contain, not the whole message.
  std::string violation;
};

// Every well-behaved render stores the callbacks here, so a breaching pre-render on the next frame
// can call render-only callbacks held over from the frame before.
PF_SmartRenderCallbacks kept_callbacks{};

PF_Err well_pre_rendered(PF_InData* in, PF_PreRenderExtra* extra) { return pre_render(in, extra); }

PF_Err well_rendered(PF_InData* in, PF_SmartRenderExtra* extra) {
  // The effect lambda drops the host's PF_OutData, so an empty one is handed to smart_render.
  PF_OutData out{};
  kept_callbacks = *extra->cb;
  return smart_render(in, &out, extra);
}

// Called after pre_render, so these rectangles overwrite whatever pre_render answered.
PF_Err answer(PF_PreRenderExtra* extra, PF_Rect result, PF_Rect max) {
  extra->output->result_rect = result;
  extra->output->max_result_rect = max;
  return PF_Err_NONE;
}

class BrokenRule : public ::testing::TestWithParam<Breach> {};

TEST_P(BrokenRule, IsNotedByTheHost) {
  const Breach& c = GetParam();
  bool breaking = false;
  RenderHost host(8, [&](PF_Cmd cmd, PF_InData* in, PF_OutData*, void* extra) -> PF_Err {
    // The breaching function is used only once breaking is set and only if the breach has one for
    // this phase. Otherwise the phase behaves.
    if (cmd == PF_Cmd_SMART_PRE_RENDER)
      return (breaking && c.pre_render ? c.pre_render : well_pre_rendered)(
          in, static_cast<PF_PreRenderExtra*>(extra));
    if (cmd == PF_Cmd_SMART_RENDER)
      return (breaking && c.render ? c.render : well_rendered)(
          in, static_cast<PF_SmartRenderExtra*>(extra));
    return PF_Err_NONE;
  });
  // A frame that keeps the callbacks, then the frame that breaks the rule.
  kept_callbacks = {};
  host.render({0, 0, kWidth, kHeight});
  // Frame 0 behaves and only fills kept_callbacks; it must be clean, so that what is noted after
  // can be laid to the breach alone.
  ASSERT_EQ(host.host.services.log().violations(), std::vector<std::string>{});
  breaking = true;
  host.render({0, 0, kWidth, kHeight}, 1);
  const std::vector<std::string> noted = host.host.services.log().violations();
  // Exactly one violation: the breaking frame must not set off a chain of further complaints.
  ASSERT_EQ(noted.size(), 1u) << ::testing::PrintToString(noted);
  EXPECT_NE(noted[0].find(c.violation), std::string::npos) << noted[0];
}

// A compositing host takes back at the end of the render what the effect
// did not check in itself; the frame after may check the pixels out again.
TEST(LayerPixels, LeftCheckedOutAreTakenBackAtTheEndOfTheRender) {
  RenderHost host(8, [&](PF_Cmd cmd, PF_InData* in, PF_OutData*, void* extra) -> PF_Err {
    if (cmd == PF_Cmd_SMART_PRE_RENDER)
      return well_pre_rendered(in, static_cast<PF_PreRenderExtra*>(extra));
    if (cmd != PF_Cmd_SMART_RENDER) return PF_Err_NONE;
    auto* render = static_cast<PF_SmartRenderExtra*>(extra);
    PF_EffectWorld *pixels = nullptr, *output = nullptr;
    // Checkout id 7 is the one the well-behaved pre-render checks out, as the same_id_twice case
    // shows. Neither this checkout nor the output is checked in.
    if (PF_Err err = render->cb->checkout_layer_pixels(in->effect_ref, 7, &pixels)) return err;
    // A successful checkout that still yields no pixels is reported as a bad callback parameter.
    if (!pixels) return PF_Err_BAD_CALLBACK_PARAM;
    return render->cb->checkout_output(in->effect_ref, &output);
  });
  // Both frames must stay clean. The second checks out id 7 again, so the host must have taken
  // back the first checkout without complaint.
  for (A_long frame : {0, 1}) {
    host.render({0, 0, kWidth, kHeight}, frame);
    EXPECT_EQ(host.host.services.log().violations(), std::vector<std::string>{}) << frame;
  }
}

// The whole layer, used below as a result or as a maximum.
const PF_Rect kLayer{0, 0, kWidth, kHeight};

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenRule,
    ::testing::Values(
        Breach{"checked_in_twice", nullptr,
               [](PF_InData* in, PF_SmartRenderExtra* extra) {
                 PF_EffectWorld* pixels;
                 extra->cb->checkout_layer_pixels(in->effect_ref, 7, &pixels);
                 extra->cb->checkin_layer_pixels(in->effect_ref, 7);
                 // The first check-in is legal; the second names an id that is no longer out.
                 return extra->cb->checkin_layer_pixels(in->effect_ref, 7);
               },
               "checkin_layer_pixels was given checkout id 7, which is not checked out"},
        Breach{"pixels_of_an_id_never_checked_out", nullptr,
               [](PF_InData* in, PF_SmartRenderExtra* extra) {
                 PF_EffectWorld* pixels;
                 // Pre-render checks out only id 7, so asking render for id 8 breaks the rule.
                 return extra->cb->checkout_layer_pixels(in->effect_ref, 8, &pixels);
               },
               "checkout id 8, which pre-render did not check out"},
        Breach{"output_before_pre_render_answered",
               [](PF_InData* in, PF_PreRenderExtra* extra) {
                 PF_EffectWorld* output;
                 // These callbacks were kept from frame 0's render and are called here, inside
                 // pre-render.
                 kept_callbacks.checkout_output(in->effect_ref, &output);
                 return pre_render(in, extra);
               },
               nullptr, "checkout_output was called outside render"},
        Breach{"pixels_in_pre_render",
               [](PF_InData* in, PF_PreRenderExtra* extra) {
                 pre_render(in, extra);
                 PF_EffectWorld* pixels;
                 return kept_callbacks.checkout_layer_pixels(in->effect_ref, 7, &pixels);
               },
               nullptr, "checkout_layer_pixels was called outside render"},
        Breach{"same_id_twice",
               [](PF_InData* in, PF_PreRenderExtra* extra) {
                 pre_render(in, extra);
                 // The second call checks out id 7 again.
                 return pre_render(in, extra);
               },
               nullptr, "checkout_layer was given checkout id 7 twice"},
        Breach{"no_layer_parameter",
               [](PF_InData* in, PF_PreRenderExtra* extra) {
                 PF_CheckoutResult result;
                 // Parameter 3 is checked out under id 1 at time 0, with step 1 on scale 25. The
                 // following pre_render still answers normally, so the only breach is the
                 // parameter.
                 extra->cb->checkout_layer(in->effect_ref, 3, 1, &extra->input->output_request, 0,
                                           1, 25, &result);
                 return pre_render(in, extra);
               },
               nullptr, "parameter 3, which is no layer parameter"},
        Breach{"result_beyond_its_maximum",
               [](PF_InData* in, PF_PreRenderExtra* extra) {
                 pre_render(in, extra);
                 // The result is the whole 8 by 6 layer, but the maximum is only 4 by 4, so the
                 // maximum cannot contain it.
                 return answer(extra, kLayer, {0, 0, 4, 4});
               },
               nullptr, "does not hold it"},
        Breach{"inverted_result",
               [](PF_InData* in, PF_PreRenderExtra* extra) {
                 pre_render(in, extra);
                 // The left edge, 5, lies right of the right edge, 2.
                 return answer(extra, {5, 0, 2, 4}, kLayer);
               },
               nullptr, "an inverted rectangle"}),
    CaseName());

// Fills through the suite, as an effect makes them.
struct Fill {
  std::string name;
  int depth;
  // When with_rect is false, the suite is given no rectangle and must fill the whole world.
  bool with_rect;
};

class FillOfTheOutput : public ::testing::TestWithParam<Fill> {};

TEST_P(FillOfTheOutput, ColoursTheWorldOrItsRectangleOnly) {
  const Fill& c = GetParam();
  RenderHost host(c.depth);
  OutputWorld output({0, 0, 5, 4}, c.depth, {1, 1});
  const PF_InData in = host.host.services.in_data();
  AcquiredSuite<PF_FillMatteSuite2> suite(in, kPFFillMatteSuite, kPFFillMatteSuiteVersion2);
  ASSERT_TRUE(suite);
  const PF_Rect rect{3, 2, 9, 9};  // hangs over the world
  // The 5 by 4 world clips {3, 2, 9, 9} to columns 3 and 4 of rows 2 and 3, four pixels.
  const PF_Rect* area = c.with_rect ? &rect : nullptr;
  PF_Err err;
  if (c.depth == 8) {
    const PF_Pixel8 colour{255, 0, 128, 255};
    err = suite->fill(in.effect_ref, &colour, area, output.lend());
  } else if (c.depth == 16) {
    const PF_Pixel16 colour{32768, 0, 16384, 32768};
    err = suite->fill16(in.effect_ref, &colour, area, output.lend());
  } else {
    const PF_PixelFloat colour{1.0f, 0.0f, 0.5f, 1.0f};
    err = suite->fill_float(in.effect_ref, &colour, area, output.lend());
  }
  ASSERT_EQ(err, PF_Err_NONE);
  for (A_long y = 0; y < 4; ++y)
    for (A_long x = 0; x < 5; ++x) {
      const bool filled = !c.with_rect || (x >= 3 && y >= 2);
      const PF_PixelFloat p = output.pixel(x, y);
      if (filled) {
        EXPECT_NEAR(p.green, 0.5f, 0.002f) << x << ", " << y;
        EXPECT_EQ(p.alpha, 1.0f) << x << ", " << y;
      } else {
        // An unfilled pixel is checked through its first raw byte. Pixels are 4 channels of
        // depth/8 bytes, so pixel (1, 0) at depth 16 starts at byte 8.
        std::uint8_t first;
        std::memcpy(&first,
                    static_cast<const char*>(output.world().data) + y * output.world().rowbytes +
                        x * 4 * (c.depth / 8),
                    1);
        // The byte must still be the world's leftover value, so the fill did not reach it.
        EXPECT_EQ(first, OutputWorld::kLeftoverByte) << x << ", " << y;
      }
    }
}

// Each depth gets one case that fills the whole world and one that fills a rectangle.
INSTANTIATE_TEST_SUITE_P(Cases, FillOfTheOutput,
                         ::testing::Values(Fill{"whole_8", 8, false}, Fill{"rect_8", 8, true},
                                           Fill{"whole_16", 16, false}, Fill{"rect_16", 16, true},
                                           Fill{"whole_float", 32, false},
                                           Fill{"rect_float", 32, true}),
                         CaseName());

TEST(FillOfAWorld, OfAnotherDepthOrLentForReadingIsRefused) {
  RenderHost host(8);
  const PF_InData in = host.host.services.in_data();
  AcquiredSuite<PF_FillMatteSuite2> suite(in, kPFFillMatteSuite, kPFFillMatteSuiteVersion2);
  OutputWorld deep({0, 0, 2, 2}, 16, {1, 1});
  const PF_Pixel8 black{0, 0, 0, 0};
  // An 8-bit fill given a 16-bit world is refused.
  EXPECT_EQ(suite->fill(in.effect_ref, &black, nullptr, deep.lend()), PF_Err_BAD_CALLBACK_PARAM);
  // The layer's own pixels at depth 8, which the effect may only read.
  PF_EffectWorld input = host.host.composition.layer(0).pixels->world(8);
  EXPECT_EQ(suite->fill(in.effect_ref, &black, nullptr, &input), PF_Err_BAD_CALLBACK_PARAM);
  const std::vector<std::string> noted = host.host.services.log().violations();
  // Each refusal notes one violation, in the order the calls were made.
  ASSERT_EQ(noted.size(), 2u);
  EXPECT_NE(noted[0].find("a world of another depth"), std::string::npos) << noted[0];
  EXPECT_NE(noted[1].find("a world the effect may only read"), std::string::npos) << noted[1];
}

// The output written as a file and read back through OpenImageIO in the
// file's own type: the channels exactly as the world holds them, alpha last.
struct Encoding {
  std::string name;
  std::string extension;
  int depth;
  OIIO::TypeDesc file_type;
};

class EncodedOutput : public ::testing::TestWithParam<Encoding> {};

TEST_P(EncodedOutput, ReadsBackExactly) {
  const Encoding& c = GetParam();
  RenderHost host(c.depth);
  const FrameOutcome outcome = host.render({0, 0, kWidth, kHeight});
  ASSERT_TRUE(outcome.rendered());
  const std::string path = new_folder("encoded") + "/" + c.name + c.extension;
  // The format follows the path's extension. The stream is binary so the encoded bytes are written
  // unchanged.
  std::ofstream(path, std::ios::binary) << fxhost::encode_image(*outcome.output, path);
  auto file = OIIO::ImageInput::open(path);
  ASSERT_TRUE(file) << OIIO::geterror();
  const OIIO::ImageSpec& layout = file->spec();
  ASSERT_EQ(layout.width, kWidth);
  ASSERT_EQ(layout.height, kHeight);
  ASSERT_EQ(layout.nchannels, 4);
  // For example, exr_of_8_bits expects FLOAT from an 8-bit world.
  EXPECT_EQ(layout.format, c.file_type);
  // The buffer holds 8 by 6 pixels of 4 channels: 192 values, times 1, 2 or 4 bytes.
  std::vector<unsigned char> bytes(std::size_t(kWidth) * kHeight * 4 * c.file_type.size());
  ASSERT_TRUE(file->read_image(0, 0, 0, 4, c.file_type, bytes.data()));
  const double white = c.file_type == OIIO::TypeDesc::UINT8    ? 255
                       : c.file_type == OIIO::TypeDesc::UINT16 ? 65535
                                                               : 1;
  for (A_long y = 0; y < kHeight; ++y)
    for (A_long x = 0; x < kWidth; ++x) {
      const PF_PixelFloat w = outcome.output->pixel(x, y);
      // The world's channels are listed red, green, blue, alpha to match the file's order, with
      // alpha last.
      const float world[4] = {w.red, w.green, w.blue, w.alpha};
      for (int i = 0; i < 4; ++i) {
        const std::size_t at = (std::size_t(y) * kWidth + x) * 4 + i;
        double read;
        if (white == 255) {
          read = bytes[at];
        } else if (white == 65535) {
          std::uint16_t v;
          // Values are 2 bytes each, so value `at` starts at byte at * 2.
          std::memcpy(&v, &bytes[at * 2], 2);
          read = v;
        } else {
          float v;
          std::memcpy(&v, &bytes[at * 4], 4);
          read = v;
        }
        // A 16-bit world's white is 32768, its file's 65535.
        const double expected = white == 1 ? world[i] : std::lround(world[i] * white);
        EXPECT_EQ(read, expected) << x << ", " << y << " channel " << i;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodedOutput,
    ::testing::Values(Encoding{"png_8", ".png", 8, OIIO::TypeDesc::UINT8},
                      Encoding{"png_16", ".png", 16, OIIO::TypeDesc::UINT16},
                      Encoding{"tiff_8", ".tif", 8, OIIO::TypeDesc::UINT8},
                      Encoding{"tiff_16", ".tif", 16, OIIO::TypeDesc::UINT16},
                      Encoding{"tiff_float", ".tif", 32, OIIO::TypeDesc::FLOAT},
                      Encoding{"exr_float", ".exr", 32, OIIO::TypeDesc::FLOAT},
                      Encoding{"exr_of_8_bits", ".exr", 8, OIIO::TypeDesc::FLOAT}),
    CaseName());

TEST(EncodedOutput, NamesWhatAFileCannotHold) {
  EXPECT_EQ(fxhost::image_format_problem("a.png", 32),
            "a PNG file holds 8 or 16 bits; use .tif or .exr for float");
  EXPECT_EQ(fxhost::image_format_problem("a.jpg", 8), "choose a file ending .png, .tif or .exr");
  // An .exr file takes an 8-bit world, as the exr_of_8_bits encoding above also shows.
  EXPECT_EQ(fxhost::image_format_problem("a.exr", 8), "");
}

}  // namespace
