// The two phases of a frame through the real command table in the simulated
// host, with the effect's render thread running and the frame rendered for
// real: what pre-render asks for, what render leaves in the output world and
// the info panel, and how a failing frame leaves both.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <new>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "effect_host_suite.h"
#include "host/composition/layer_defaults.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "rendering_effect_host.h"
#include "support/grid_test_support.h"
#include "support/plate_composition.h"

namespace {

using P = EffectParamIndex;

constexpr A_long kCompWidth = 64;
constexpr A_long kCompHeight = 48;

// The effect's layer fills the composition at its origin, every pixel its
// own so that a misplaced crop shows, at 8 bits; no camera, no light.
fxhost::Composition composition() {
  return plate_composition(kCompWidth, kCompHeight, 8, [](A_long x, A_long y) {
    return PF_PixelFloat{1.0f, x / float(kCompWidth - 1), y / float(kCompHeight - 1),
                         float((x * 7 + y * 3) % 11) / 10.0f};
  });
}

bool transparent(const fxhost::FrameOutcome& outcome) {
  if (!outcome.output) return false;
  const fxhost::OutputWorld& world = *outcome.output;
  for (A_long y = 0; y < world.height(); ++y)
    for (A_long x = 0; x < world.width(); ++x) {
      const PF_PixelFloat p = world.pixel(x, y);
      if (p.alpha != 0 || p.red != 0 || p.green != 0 || p.blue != 0) return false;
    }
  return true;
}

// What the effect asks of the layers in pre-render, recorded in place of the
// host's answer.
struct LayerRequest {
  PF_ParamIndex index;
  PF_RenderRequest request;
};
std::vector<LayerRequest> layer_requests;

PF_Err record_layer_request(PF_ProgPtr, PF_ParamIndex index, A_long,
                            const PF_RenderRequest* request, A_long, A_long, A_u_long,
                            PF_CheckoutResult*) {
  layer_requests.push_back({index, *request});
  return PF_Err_NONE;
}

using Texts = std::map<A_long, std::string>;

class SmartRender : public EffectHostSuite<RenderingEffectHost> {
 protected:
  SmartRender() { start(composition()); }
  ~SmartRender() override {
    services().handles().move_when_unlocked(false);
    effect_.reset();
    services().faults().disarm_all();
    EXPECT_EQ(services().handles().live_count(), live_at_start_) << "a handle was left behind";
    EXPECT_TRUE(services().suites().take_unreleased().empty());
    EXPECT_EQ(services().log().violations(), std::vector<std::string>{});
    EXPECT_EQ(services().area<fxhost::HostWorlds>().live(), 0u);
    services().log().clear();
  }

  // A new instance on `comp`'s effect layer.
  void start(fxhost::Composition comp) {
    effect_.reset();
    comp_host().set_composition(std::move(comp));
    if (!live_at_start_) live_at_start_ = services().handles().live_count();
    effect_ = std::make_unique<fxhost::AppliedEffect>(services(), host_->entry(), host_->arbitrary);
    EXPECT_EQ(effect_->set_up().err, PF_Err_NONE);
    const PF_Handle grid = services().handles().create(sizeof(ControlPointGrid));
    new (services().handles().peek(grid)) ControlPointGrid(make_lattice(2, 2));
    set(P::kMeshDistortion, [&](PF_ParamDefUnion& u) { u.arb_d.value = grid; });
    // Few triangles keep the frames quick.
    set(P::kSubdivisions, [](PF_ParamDefUnion& u) { u.fd.value = to_fixed(10); });
    set(P::kAdaptive, [](PF_ParamDefUnion& u) { u.bd.value = 0; });
    // Its expressions move the layer; only its own test wants them.
    set(P::kTieToLayer, [](PF_ParamDefUnion& u) { u.bd.value = 0; });
  }

  // The expressions the host holds, by stream; layer streams are told from
  // effect streams by their sign.
  static Texts written_expressions() {
    Texts texts;
    for (const auto& [index, expression] : comp_host().effect_expressions())
      texts.emplace(index, expression.text);
    for (const auto& [stream, expression] : comp_host().layer(0).expressions)
      texts.emplace(-stream, expression.text);
    return texts;
  }
  static fxhost::CompositionHost& comp_host() { return services().area<fxhost::CompositionHost>(); }
  static std::vector<fxhost::InfoPanel::Lines> info_lines() {
    return services().area<fxhost::InfoPanel>().shown();
  }

  // Both commands of a frame asking for `rect` of the layer's output.
  fxhost::FrameOutcome render(const PF_Rect& rect = {0, 0, kCompWidth, kCompHeight}) {
    return services().area<fxhost::SmartRender>().render(*effect_, 0, rect);
  }

  // No copy into the output may come: the next would fail.
  void refuse_copies() { services().faults().arm("copy_hq", PF_Err_INTERNAL_STRUCT_DAMAGED); }

  std::size_t live_at_start_ = 0;
};

TEST_F(SmartRender, PreRenderAsksForTheWholeLayerAndAnswersTheCompositionsRectangle) {
  layer_requests.clear();
  PF_PreRenderInput input{{{10, 8, 30, 20}, PF_Field_FRAME, PF_ChannelMask_ARGB, false}};
  PF_PreRenderOutput answer{};
  PF_PreRenderCallbacks callbacks{record_layer_request};
  PF_PreRenderExtra extra{&input, &answer, &callbacks};
  const fxhost::CallResult asked = effect_->run(PF_Cmd_SMART_PRE_RENDER, 0, &extra);
  ASSERT_EQ(asked.err, PF_Err_NONE) << asked.message;
  ASSERT_EQ(layer_requests.size(), 1u);
  const PF_RenderRequest& request = layer_requests[0].request;
  EXPECT_EQ(layer_requests[0].index, 0);
  EXPECT_EQ(request.rect.left, 0);
  EXPECT_EQ(request.rect.top, 0);
  EXPECT_EQ(request.rect.right, kCompWidth);
  EXPECT_EQ(request.rect.bottom, kCompHeight);
  EXPECT_EQ(request.channel_mask, PF_ChannelMask_ARGB);
  EXPECT_TRUE(request.preserve_rgb_of_zero_alpha);

  // The layer sits at the composition's origin.
  const fxhost::FrameOutcome frame = render({10, 8, 30, 20});
  ASSERT_TRUE(frame.rendered()) << frame.result.message;
  EXPECT_EQ(frame.max_result_rect.right, kCompWidth);
  EXPECT_EQ(frame.max_result_rect.bottom, kCompHeight);
  EXPECT_EQ(frame.result_rect.left, 10);
  EXPECT_EQ(frame.result_rect.bottom, 20);
}

// Where the layer and the composition do not meet there is nothing to
// render: pre-render answers an empty rectangle within its maximum (never
// an inverted one), the host asks for no render, and the frame has not
// failed.
TEST_F(SmartRender, ALayerOffTheCompositionIsAnEmptyFrameNotAFailure) {
  const struct {
    const char* name;
    A_long comp_width;
    fxhost::Values position;
    fxhost::Values scale;
    A_Ratio pixel_aspect = {1, 1};
  } cases[] = {
      {"left of it", kCompWidth, {-200, 24, 0}, {100, 100, 100}},
      {"right of it", kCompWidth, {kCompWidth + 200, 24, 0}, {100, 100, 100}},
      {"above it", kCompWidth, {32, -100, 0}, {100, 100, 100}},
      {"below it", kCompWidth, {32, kCompHeight + 100, 0}, {100, 100, 100}},
      // The composition's rectangle in layer pixels takes only the
      // translation: a tenfold layer puts it past the layer's pixels.
      {"scaled up tenfold", kCompWidth, {32, 24, 0}, {1000, 1000, 100}},
      {"far out in a very wide composition", 30000, {1000000, 24, 0}, {100, 100, 100}},
      // Four billion pixels to the composition's edge: past what 32 bits hold.
      {"far out in a composition of wide pixels",
       kCompWidth,
       {-1000000000, 24, 0},
       {100, 100, 100},
       {4, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fxhost::Composition comp = composition();
    comp.width = c.comp_width;
    comp.pixel_aspect = c.pixel_aspect;
    comp.layers[0].properties[fxhost::Property::kPosition] = fxhost::Animated(c.position);
    comp.layers[0].properties[fxhost::Property::kScale] = fxhost::Animated(c.scale);
    start(std::move(comp));
    const fxhost::FrameOutcome frame = render();
    EXPECT_EQ(frame.result.err, PF_Err_NONE) << frame.result.message;
    EXPECT_EQ(frame.result.message, "");
    const PF_Rect& r = frame.result_rect;
    const PF_Rect& max = frame.max_result_rect;
    EXPECT_TRUE(r.right - r.left <= 0 || r.bottom - r.top <= 0)
        << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
    EXPECT_TRUE(r.left <= r.right && r.top <= r.bottom)
        << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
    EXPECT_TRUE(r.left >= max.left && r.right <= max.right && r.top >= max.top &&
                r.bottom <= max.bottom);
    EXPECT_EQ(frame.output, nullptr);
    EXPECT_EQ(services().log().violations(), std::vector<std::string>{});
    services().log().clear();
  }
}

// The effect's layer larger than the composition and centred on it: the
// composition shows its pixels 8 to 72 across and 6 to 54 down. Text and
// shape layers have no rectangle of their own there: they answer what was
// asked.
TEST_F(SmartRender, PreRenderAnswersTheCompositionsPartOfTheLayerOrTheRequestOfTextAndShape) {
  const struct {
    const char* name;
    fxhost::LayerKind kind;
    PF_Rect max_result;
    PF_Rect result;
  } cases[] = {
      {"footage", fxhost::LayerKind::kFootage, {8, 6, 72, 54}, {8, 6, 40, 30}},
      {"text", fxhost::LayerKind::kText, {0, 0, 40, 30}, {0, 0, 40, 30}},
      {"shape", fxhost::LayerKind::kShape, {0, 0, 40, 30}, {0, 0, 40, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fxhost::Composition comp = composition();
    fxhost::Layer layer = fxhost::make_layer(comp, c.kind, "Plate");
    layer.width = 80;
    layer.height = 60;
    fxhost::center_anchor(layer);
    layer.pixels = fxhost::LayerPixels::filled(80, 60, {1.0f, 0.2f, 0.6f, 0.4f});
    comp.layers = {layer};
    start(std::move(comp));
    const fxhost::FrameOutcome frame = render({0, 0, 40, 30});
    ASSERT_EQ(frame.result.err, PF_Err_NONE) << frame.result.message;
    const auto as_tuple = [](const PF_Rect& r) {
      return std::make_tuple(r.left, r.top, r.right, r.bottom);
    };
    EXPECT_EQ(as_tuple(frame.max_result_rect), as_tuple(c.max_result));
    EXPECT_EQ(as_tuple(frame.result_rect), as_tuple(c.result));
  }
}

TEST_F(SmartRender, AFrameFillsTheOutputAndShowsItsCountsInTheInfoPanel) {
  services().faults().arm("copy_hq", PF_Err_INTERNAL_STRUCT_DAMAGED, 2);  // one copy only
  const fxhost::FrameOutcome frame = render();
  ASSERT_TRUE(frame.rendered()) << frame.result.message;
  const auto lines = info_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(lines[0].first, std::regex(R"(\d+\.\d\d K triangles)")))
      << lines[0].first;
  EXPECT_TRUE(std::regex_match(lines[0].second, std::regex(R"(\d+ completed iterations)")))
      << lines[0].second;
  EXPECT_FALSE(transparent(frame));
}

TEST_F(SmartRender, WithoutInputPixelsTheOutputIsTransparentAndNothingRenders) {
  fxhost::Composition comp = composition();
  comp.layers[0].pixels = nullptr;
  start(std::move(comp));
  refuse_copies();
  const fxhost::FrameOutcome frame = render();
  ASSERT_EQ(frame.result.err, PF_Err_NONE) << frame.result.message;
  EXPECT_TRUE(transparent(frame));
  EXPECT_TRUE(info_lines().empty());
}

// The frame fails after the output was checked out: the output must not
// keep what it held, and the reason reaches the host.
TEST_F(SmartRender, SeventeenLightsFailTheFrameWithTheirMessageAndATransparentOutput) {
  fxhost::Composition comp = composition();
  for (int i = 0; i < 17; ++i) {
    fxhost::Layer light =
        fxhost::make_layer(comp, fxhost::LayerKind::kLight, "Light " + std::to_string(i + 1));
    light.light = AEGP_LightType_PARALLEL;
    light.properties[fxhost::Property::kIntensity] = fxhost::Animated(fxhost::Values{0});
    comp.layers.push_back(light);
  }
  start(std::move(comp));
  refuse_copies();
  const fxhost::FrameOutcome frame = render();
  EXPECT_EQ(frame.result.err, PF_Err_NONE);
  const std::string& message = frame.result.message;
  EXPECT_NE(message.find("Too many lights: maximum light count is 16"), std::string::npos)
      << message;
  EXPECT_EQ(message.rfind("Plugin error (AELightArray:74): ", 0), 0u) << message;
  EXPECT_TRUE(transparent(frame));
}

// A copy the host refuses must still give the read-back buffer back on the
// render thread: released anywhere else it stays mapped, and the next frame
// of that size cannot read back into it.
TEST_F(SmartRender, AFailedCopyIntoTheOutputLeavesTheNextFrameOfThatSizeWorking) {
  services().faults().arm("copy_hq", PF_Err_OUT_OF_MEMORY);
  const fxhost::FrameOutcome failed = render();
  EXPECT_EQ(failed.result.err, PF_Err_OUT_OF_MEMORY);
  EXPECT_TRUE(transparent(failed));
  const fxhost::FrameOutcome next = render();
  ASSERT_TRUE(next.rendered()) << next.result.message;
  EXPECT_FALSE(transparent(next));
}

const Texts kTieToLayerTexts{{-AEGP_LayerStream_SCALE, "[100.0,100.0]//do not modify"},
                             {-AEGP_LayerStream_ROTATION, "0.0 //do not modify"},
                             {36, "transform.position[0]-thisComp.width/2.0"},
                             {37, "transform.position[1]-thisComp.height/2.0"},
                             {38, "transform.anchorPoint[0]-thisLayer.width/2.0"},
                             {39, "transform.anchorPoint[1]-thisLayer.height/2.0"}};

TEST_F(SmartRender, TieToLayerWritesItsSixExpressionsAtTheFirstFrameOnly) {
  set(P::kTieToLayer, [](PF_ParamDefUnion& u) { u.bd.value = 1; });
  ASSERT_TRUE(render().rendered());
  const auto written = [] { return written_expressions(); };
  EXPECT_EQ(written(), kTieToLayerTexts);

  // A user's edits after the first frame stay.
  comp_host().set_effect_expression(36, {"0", true});
  comp_host().edit(
      [](fxhost::Composition& c) { c.layers[0].expressions.erase(AEGP_LayerStream_SCALE); });
  ASSERT_TRUE(render().rendered());
  EXPECT_EQ(written(), (Texts{{-AEGP_LayerStream_ROTATION, "0.0 //do not modify"},
                              {36, "0"},
                              {37, "transform.position[1]-thisComp.height/2.0"},
                              {38, "transform.anchorPoint[0]-thisLayer.width/2.0"},
                              {39, "transform.anchorPoint[1]-thisLayer.height/2.0"}}));
}

// A host that refuses one of the expressions fails the frame with its code;
// every stream and effect reference the effect took goes back all the same,
// and the next frame tries again, until the expressions are written.
TEST_F(SmartRender, TieToLayerRefusedByTheHostGivesItsReferencesBackAndTriesAgain) {
  const struct {
    const char* name;
    const char* function;
    int nth;
  } cases[] = {
      {"the first effect stream's expression", "AEGP_SetExpression", 1},
      {"the layer's Scale expression", "AEGP_SetExpression", 5},
      {"the layer's Rotation switched on", "AEGP_SetExpressionState", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(composition());
    set(P::kTieToLayer, [](PF_ParamDefUnion& u) { u.bd.value = 1; });
    services().faults().arm(c.function, PF_Err_OUT_OF_MEMORY, c.nth);
    const fxhost::FrameOutcome refused = render();
    EXPECT_EQ(refused.result.err, PF_Err_OUT_OF_MEMORY);
    EXPECT_TRUE(transparent(refused));
    EXPECT_EQ(services().log().violations(), std::vector<std::string>{});
    services().log().clear();

    const fxhost::FrameOutcome next = render();
    ASSERT_TRUE(next.rendered()) << next.result.message;
    EXPECT_EQ(services().log().violations(), std::vector<std::string>{});
    EXPECT_EQ(written_expressions(), kTieToLayerTexts);
  }
}

// A host may move a handle's memory whenever no lock holds it. The
// instance's record is read and written from the frame's first step to its
// read-back, on the render thread too, so it stays locked all that time:
// the frame is the same on such a host.
TEST_F(SmartRender, AFrameIsTheSameOnAHostThatMovesUnlockedMemory) {
  const fxhost::FrameOutcome still = render();
  ASSERT_TRUE(still.rendered()) << still.result.message;
  services().handles().move_when_unlocked(true);
  for (int frame = 1; frame <= 2; ++frame) {
    SCOPED_TRACE(frame);
    const fxhost::FrameOutcome moving = render();
    ASSERT_TRUE(moving.rendered()) << moving.result.message;
    ASSERT_EQ(moving.output->width(), still.output->width());
    ASSERT_EQ(moving.output->height(), still.output->height());
    for (A_long y = 0; y < still.output->height(); ++y)
      for (A_long x = 0; x < still.output->width(); ++x) {
        const PF_PixelFloat a = moving.output->pixel(x, y), b = still.output->pixel(x, y);
        ASSERT_TRUE(a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue)
            << x << ", " << y;
      }
  }
}

// An output of part of the frame holds that part of the whole frame.
TEST_F(SmartRender, APartOfTheFrameIsTheCropOfTheWholeFrame) {
  const fxhost::FrameOutcome whole = render();
  ASSERT_TRUE(whole.rendered()) << whole.result.message;
  const fxhost::FrameOutcome part = render({20, 12, 44, 28});
  ASSERT_TRUE(part.rendered()) << part.result.message;
  ASSERT_EQ(part.output->width(), 24);
  ASSERT_EQ(part.output->height(), 16);
  constexpr float kOneStep = 1.0f / 255 + 1e-4f;
  for (A_long y = 0; y < 16; ++y)
    for (A_long x = 0; x < 24; ++x) {
      const PF_PixelFloat got = part.output->pixel(x, y);
      const PF_PixelFloat want = whole.output->pixel(x + 20, y + 12);
      EXPECT_NEAR(got.alpha, want.alpha, kOneStep) << x << ", " << y;
      EXPECT_NEAR(got.red, want.red, kOneStep) << x << ", " << y;
      EXPECT_NEAR(got.green, want.green, kOneStep) << x << ", " << y;
      EXPECT_NEAR(got.blue, want.blue, kOneStep) << x << ", " << y;
    }
}

}  // namespace
