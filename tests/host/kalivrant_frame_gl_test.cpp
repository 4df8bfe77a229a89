// Frames of Tolvek Kalivrant through the host's two-phase frame request,
// loaded as the host loads it: its render handler turns the side walls on,
// its deformation box bends what the renderers draw, and its soften-edges
// switch decides how the walls along the layer's edges take the light.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "host/composition/applied_effect.h"
#include "host/composition/layer_defaults.h"
#include "host/host.h"
#include "host/render/smart_render.h"
#include "named_param.h"
#include "support/plate_composition.h"

namespace {

constexpr A_long kWidth = 64;
constexpr A_long kHeight = 48;

using Rgb = std::array<float, 3>;

// Four flat quadrants, so that a turned or mirrored picture shows.
Rgb quadrant(bool right, bool bottom) {
  return {right ? 0.9f : 0.2f, bottom ? 0.7f : 0.1f, right == bottom ? 0.8f : 0.3f};
}

fxhost::Composition composition(bool lit) {
  fxhost::Composition comp = plate_composition(kWidth, kHeight, 32, [](A_long x, A_long y) {
    const Rgb c = quadrant(x >= kWidth / 2, y >= kHeight / 2);
    return PF_PixelFloat{1.0f, c[0], c[1], c[2]};
  });
  if (lit) {
    // From the camera's side, straight along the view.
    fxhost::Layer light = fxhost::make_layer(comp, fxhost::LayerKind::kLight, "Key");
    light.light = AEGP_LightType_PARALLEL;
    comp.layers.push_back(light);
  }
  return comp;
}

struct Frame {
  A_long width = 0;
  A_long height = 0;
  std::vector<PF_PixelFloat> pixels;
  const PF_PixelFloat& at(A_long x, A_long y) const { return pixels.at(y * width + x); }
};

using Edit = std::function<void(PF_ParamDefUnion&)>;
using Settings = std::vector<std::pair<std::string, Edit>>;

Edit fixed(double value) {
  return [value](PF_ParamDefUnion& u) { u.fd.value = static_cast<PF_Fixed>(value * 65536.0); };
}
Edit number(double value) {
  return [value](PF_ParamDefUnion& u) { u.fs_d.value = value; };
}
Edit choice(A_long value) {
  return [value](PF_ParamDefUnion& u) { u.pd.value = value; };
}
Edit checked(bool on) {
  return [on](PF_ParamDefUnion& u) { u.bd.value = on ? 1 : 0; };
}

// One host and one global set-up for every frame, as one session of the
// host keeps them; each frame is a new instance of the effect.
class KalivrantFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new fxhost::Host(KALIVRANT_PLUGIN);
    ASSERT_EQ(host_->call(PF_Cmd_GLOBAL_SETUP).err, PF_Err_NONE);
    ASSERT_EQ(host_->setup_params().err, PF_Err_NONE);
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(host_->call(PF_Cmd_GLOBAL_SETDOWN).err, PF_Err_NONE);
    EXPECT_EQ(host_->log().violations(), std::vector<std::string>{});
    delete host_;
    host_ = nullptr;
  }

  // One frame of a new instance on the composition's layer, with `settings`
  // over a thin, unblurred, quickly tessellated sheet.
  static Frame render(bool lit, const Settings& settings) {
    fxhost::Host& host = *host_;
    host.composition().set_composition(composition(lit));
    fxhost::AppliedEffect effect(host.services(), host.library().entry_point(), host.arbitrary());
    const auto set = [&](const std::string& name, const Edit& edit) {
      set_named_param(host.params(), effect, name, edit);
    };
    set("Tie to layer", checked(false));
    set("Adaptive", checked(false));
    set("Subdivisions", fixed(32));
    set("Antialiasing", choice(1));
    set("Pre-Blur", number(0));
    set("Extrusion Thickness", number(8));
    for (const auto& [name, edit] : settings) set(name, edit);
    EXPECT_EQ(effect.set_up().err, PF_Err_NONE);
    fxhost::SmartRender& smart = host.services().area<fxhost::SmartRender>();
    const fxhost::FrameOutcome outcome = smart.render(effect, 0, smart.whole_output());
    EXPECT_TRUE(outcome.rendered()) << outcome.result.err << " " << outcome.result.message;
    Frame frame;
    if (!outcome.rendered()) return frame;
    frame.width = outcome.output->width();
    frame.height = outcome.output->height();
    for (A_long y = 0; y < frame.height; ++y)
      for (A_long x = 0; x < frame.width; ++x) frame.pixels.push_back(outcome.output->pixel(x, y));
    return frame;
  }

 private:
  static inline fxhost::Host* host_ = nullptr;
};

// A twist of the whole sheet about the deformation box's x axis, which runs
// through the composition's centre: the box lies wholly to the left, so
// every point of the sheet is past its far end and turns the whole angle
// (amplitude × 360°). Box sizes alike in y and z keep the turn round.
Settings twist(double percent) {
  return {{"Deformation Type", choice(1)},  {"Amplitude", number(percent)},
          {"Box Position X", number(-200)}, {"Box Size X", number(100)},
          {"Box Size Y", number(1000)},     {"Box Size Z", number(1000)}};
}

struct Marker {
  A_long x;
  A_long y;
  Rgb expected;
  float alpha;
};

void expect_pixels(const Frame& frame, const std::vector<Marker>& markers, float tolerance) {
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);
  for (const Marker& m : markers) {
    const PF_PixelFloat& p = frame.at(m.x, m.y);
    const std::string where = std::to_string(m.x) + ", " + std::to_string(m.y);
    EXPECT_NEAR(p.alpha, m.alpha, tolerance) << where;
    EXPECT_NEAR(p.red, m.expected[0], tolerance) << where;
    EXPECT_NEAR(p.green, m.expected[1], tolerance) << where;
    EXPECT_NEAR(p.blue, m.expected[2], tolerance) << where;
  }
}

// Away from the quadrants' borders; the sheet's front lies before the
// composition's plane and fills the frame.
const A_long kColumns[] = {10, 50};
const A_long kRows[] = {10, 38};

// With no light in the composition the stand-in ambient light shows each
// face in the layer's own colours. Turned half round, the sheet shows its
// back, upside down.
TEST_F(KalivrantFrame, TheDeformationBoxTurnsWhatIsDrawn) {
  const struct {
    const char* name;
    double percent;
    bool upside_down;
  } cases[] = {{"no twist", 0, false}, {"half a turn", 50, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Marker> markers;
    for (A_long x : kColumns)
      for (A_long y : kRows) {
        const bool bottom = y >= kHeight / 2;
        markers.push_back({x, y, quadrant(x >= kWidth / 2, bottom != c.upside_down), 1.0f});
      }
    expect_pixels(render(false, twist(c.percent)), markers, 2e-3f);
  }
}

// A quarter turn stands the sheet on edge, its top edge toward the camera:
// seen end on, the wall along that edge, in the colours of the layer's top
// row, is all the middle rows show. Front and back, edge-on, leave them
// empty.
TEST_F(KalivrantFrame, ItsSideWallsShowWhereTheSheetStandsOnEdge) {
  std::vector<Marker> markers;
  for (A_long x : kColumns)
    for (A_long y = 21; y <= 26; ++y)
      markers.push_back({x, y, quadrant(x >= kWidth / 2, false), 1.0f});
  expect_pixels(render(false, twist(25)), markers, 2e-3f);
}

// The same wall under a parallel light from the camera's side. With soften
// edges the height map's transparent border leans the wall's normals
// outward, toward the light: it is lit nearly as a face turned to it. Hard
// edges leave it the rims' own normals, at right angles to the light: dark.
TEST_F(KalivrantFrame, SoftenedEdgesTurnTheWallsToTheLight) {
  Settings hard = twist(25);
  hard.push_back({"Soften Edges", checked(false)});
  const Frame soft = render(true, twist(25));
  const Frame dark = render(true, hard);
  ASSERT_EQ(soft.pixels.size(), std::size_t(kWidth * kHeight));
  ASSERT_EQ(dark.pixels.size(), soft.pixels.size());
  for (A_long x : kColumns)
    for (A_long y : {20, 21, 26, 27}) {
      const std::string where = std::to_string(x) + ", " + std::to_string(y);
      const Rgb edge = quadrant(x >= kWidth / 2, false);
      const PF_PixelFloat& lit = soft.at(x, y);
      const PF_PixelFloat& unlit = dark.at(x, y);
      EXPECT_EQ(lit.alpha, 1.0f) << where;
      EXPECT_EQ(unlit.alpha, 1.0f) << where;
      const float lit_rgb[] = {lit.red, lit.green, lit.blue};
      const float unlit_rgb[] = {unlit.red, unlit.green, unlit.blue};
      for (int c = 0; c < 3; ++c) {
        EXPECT_GT(lit_rgb[c], 0.8f * edge[c]) << where << " channel " << c;
        EXPECT_LT(lit_rgb[c], edge[c] + 0.01f) << where << " channel " << c;
        EXPECT_LT(unlit_rgb[c], 0.01f) << where << " channel " << c;
      }
    }
}

}  // namespace
