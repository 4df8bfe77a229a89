// The renderers' camera read from the simulated host's composition inside a
// command: the composition's camera or the default one, and where the
// adaptor then puts points of the composition in the render window.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "composition_command.h"
#include "plugin/ae_camera_adaptor.h"
#include "plugin/ae_camera_wrapper.h"
#include "support/named_case.h"
#include "surface/projection.h"

namespace {

// Cases live outside the library's namespace, where their printer is.
using namespace tolvek;

using fxhost::Animated;
using fxhost::CameraKind;
using fxhost::LayerKind;
using fxhost::Property;

// 2666.666…: the default camera's distance for a composition 1920 wide.
constexpr double kDefaultZoom = 1920 * 0.5 / 0.36;

// The composition of 1920 × 1080 with the effect's footage layer under a
// camera layer that `set` shapes; no camera when `set` is empty.
fxhost::Composition with_camera(const std::function<void(fxhost::Layer&)>& set) {
  // The composition starts as the plain footage composition, and a camera layer is added only when
  // a setter is given.
  fxhost::Composition comp = footage_composition();
  // An empty std::function, written nullptr in the cases, leaves the composition with no camera
  // layer, so the host falls back to its default camera.
  if (set) {
    // The setter shapes this local layer before insertion, and insert stores a copy, so later
    // edits to `camera` would not reach `comp`.
    fxhost::Layer camera = fxhost::make_layer(comp, LayerKind::kCamera, "Camera");
    set(camera);
    // The camera goes in front of every existing layer, and effect_layer is then pointed at index
    // 1, where the layer that was first now sits.
    comp.layers.insert(comp.layers.begin(), camera);
    comp.effect_layer = 1;
  }
  return comp;
}

// Returns a setter that gives the layer fixed, unkeyed position, zoom, focus distance and a blur
// level of 40; the lambda captures by value, so it outlives the arguments.
std::function<void(fxhost::Layer&)> one_node_at(double x, double y, double z, double zoom,
                                                double focus) {
  return [=](fxhost::Layer& l) {
    l.properties[Property::kPosition] = Animated({x, y, z});
    l.properties[Property::kZoom] = Animated({zoom});
    l.properties[Property::kFocusDistance] = Animated({focus});
    l.properties[Property::kBlurLevel] = Animated({40});
  };
}

// One case: how to build the camera layer and the pixel aspect and frame to read it at, then what
// the wrapper and adaptor must report.
struct Snapshot {
  std::string name;
  std::function<void(fxhost::Layer&)> camera;  // empty: no camera layer
  A_Ratio pixel_aspect;
  A_long frame;
  double zoom, focus_distance, blur_level;
  bool orthographic;
  std::optional<Point3d> eye;  // none for an orthographic camera
  // A point of the composition and where the view puts it.
  Point3d world, in_eye_space;
};

// Each Snapshot value runs the test once, named by CaseName from its `name`.
class CameraFromTheComposition : public ::testing::TestWithParam<Snapshot> {};

// The wrapper reads the camera from the PF_InData that the command hands the callback, the adaptor
// turns that into view and projection matrices, and both are checked inside the callback.
TEST_P(CameraFromTheComposition, IsReadAtTheFrameAndSeenThroughTheView) {
  const Snapshot& c = GetParam();
  fxhost::Composition comp = with_camera(c.camera);
  comp.pixel_aspect = c.pixel_aspect;
  CompositionCommand command(comp);
  // The callback captures the case by reference; the case outlives the command, which is local to
  // this test.
  command.at_frame(c.frame, [&c](const PF_InData& in, PF_ParamDef*[]) {
    const AECameraWrapper wrapper(&in);
    EXPECT_EQ(wrapper.comp_width, 1920);
    EXPECT_EQ(wrapper.comp_height, 1080);
    // The ratio is compared as num / den, so {2, 1} must read 2.0.
    EXPECT_DOUBLE_EQ(wrapper.pixel_aspect, double(c.pixel_aspect.num) / c.pixel_aspect.den);
    EXPECT_NEAR(wrapper.zoom, c.zoom, 1e-9);
    EXPECT_NEAR(wrapper.focus_distance, c.focus_distance, 1e-9);
    // Blur level is compared exactly: 40 from one_node_at, 0 without a camera, 100 where the
    // setter leaves it alone.
    EXPECT_EQ(wrapper.blur_level, c.blur_level);
    EXPECT_EQ(wrapper.orthographic, c.orthographic);

    const AECameraAdaptor adaptor(wrapper);
    // Orthographic cameras put planes on both sides of the eye; 2.0 is the perspective near plane
    // for a composition 1920 wide.
    EXPECT_EQ(adaptor.get_near_plane(), c.orthographic ? -100000.0 : 2.0);
    EXPECT_EQ(adaptor.get_far_plane(), c.orthographic ? 100000.0 : 40000.0);
    if (c.eye) {
      // Elements 12 to 14 of the inverse view are its translation, the eye's place in the
      // composition.
      const Matrix4d inverse = adaptor.get_inverse_view_matrix();
      EXPECT_NEAR(inverse.m[12], c.eye->x, 1e-6);
      EXPECT_NEAR(inverse.m[13], c.eye->y, 1e-6);
      EXPECT_NEAR(inverse.m[14], c.eye->z, 1e-6);
    }
    // The world point goes through the view only, so the expected values are eye-space
    // coordinates, with what lies ahead at negative z.
    const Point3d p = adaptor.get_view_matrix().transform_point(c.world);
    EXPECT_NEAR(p.x, c.in_eye_space.x, 1e-6);
    EXPECT_NEAR(p.y, c.in_eye_space.y, 1e-6);
    EXPECT_NEAR(p.z, c.in_eye_space.z, 1e-6);
  });
}

// Square pixels, a pixel aspect of 1.
constexpr A_Ratio kSquare{1, 1};
// The centre of the 1920 × 1080 composition, straight ahead of the default camera.
const Point3d kCentre{960, 540, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraFromTheComposition,
    ::testing::Values(
        Snapshot{"no_camera_gives_the_default",
                 nullptr,
                 kSquare,
                 0,
                 kDefaultZoom,
                 kDefaultZoom,
                 0,
                 false,
                 Point3d{960, 540, -kDefaultZoom},
                 kCentre,
                 {0, 0, -kDefaultZoom}},
        Snapshot{"camera_switched_off_gives_the_default",
                 [](fxhost::Layer& l) {
                   // The camera is first given a full one-node setup and then has its video
                   // switched off; the expectations equal the no-camera case, so a switched-off
                   // camera is read as none.
                   one_node_at(0, 0, -500, 700, 600)(l);
                   l.video = false;
                 },
                 kSquare,
                 0,
                 kDefaultZoom,
                 kDefaultZoom,
                 0,
                 false,
                 Point3d{960, 540, -kDefaultZoom},
                 kCentre,
                 {0, 0, -kDefaultZoom}},
        Snapshot{"one_node_looks_down_z_from_its_position",
                 one_node_at(500, 300, -1000, 1200, 900),
                 kSquare,
                 0,
                 1200,
                 900,
                 40,
                 false,
                 Point3d{500, 300, -1000},
                 {600, 340, 0},
                 {100, 40, -1000}},
        Snapshot{"keyframed_zoom_between_its_keys",
                 [](fxhost::Layer& l) {
                   // Zoom is keyed 1000 at frame 0 and 2000 at frame 10; read at frame 5 it gives
                   // 1500, halfway between.
                   l.properties[Property::kZoom] = Animated::keyed({{0, {1000}}, {10, {2000}}});
                 },
                 kSquare,
                 5,
                 1500,
                 kDefaultZoom,
                 100,
                 false,
                 Point3d{960, 540, -kDefaultZoom},
                 kCentre,
                 {0, 0, -kDefaultZoom}},
        // From 1000 above and 1000 in front: the point of interest lies
        // straight ahead, √2 × 1000 away.
        Snapshot{"two_node_aims_at_its_point_of_interest",
                 [](fxhost::Layer& l) {
                   // Only the kind and position change; the other properties stay as the layer was
                   // made.
                   l.camera = CameraKind::kTwoNode;
                   l.properties[Property::kPosition] = Animated({960, -460, -1000});
                 },
                 kSquare,
                 0,
                 kDefaultZoom,
                 kDefaultZoom,
                 100,
                 false,
                 Point3d{960, -460, -1000},
                 kCentre,
                 {0, 0, -1000 * std::sqrt(2.0)}},
        Snapshot{"orthographic_has_no_depth_offset",
                 [](fxhost::Layer& l) { l.camera = CameraKind::kOrthographic; },
                 kSquare,
                 0,
                 1000000,
                 kDefaultZoom,
                 100,
                 true,
                 std::nullopt,
                 {1060, 540, 50},
                 {100, 0, -50}},
        // x + (2 - 1) × 1920 / 2, halved, before the camera sees it.
        Snapshot{"wide_comp_pixels_narrow_x_about_the_centre",
                 nullptr,
                 {2, 1},
                 0,
                 kDefaultZoom,
                 kDefaultZoom,
                 0,
                 false,
                 std::nullopt,
                 {1160, 540, 0},
                 {100, 0, -kDefaultZoom}}),
    CaseName());

// One case: the camera, the downsample applied to both axes, jitter and lens offsets to add, and
// where a composition point must land in the render window.
struct WindowCase {
  std::string name;
  std::function<void(fxhost::Layer&)> camera;  // empty: no camera layer
  PF_RationalScale downsample;
  double jitter_x, jitter_y, lens_x, lens_y;
  Point3d world;
  double window_x, window_y;
};

// Each WindowCase value runs the projection test once.
class CameraWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(CameraWindow, PutsCompositionPointsWhereTheZoomAndOffsetsSay) {
  const WindowCase& c = GetParam();
  fxhost::Composition comp = with_camera(c.camera);
  // The same downsample goes to x and y, so kHalf halves the render window both ways.
  comp.downsample_x = comp.downsample_y = c.downsample;
  CompositionCommand command(comp);
  command.at_frame(0, [&c](const PF_InData& in, PF_ParamDef*[]) {
    // The adaptor is built from a temporary wrapper made from the callback's in_data.
    AECameraAdaptor adaptor{AECameraWrapper(&in)};
    adaptor.add_pixel_jitter(c.jitter_x, c.jitter_y);
    adaptor.add_lens_offset(c.lens_x, c.lens_y);
    // The viewport follows the render size, 960 × 540 at half resolution, not the composition
    // size.
    const TSize2D<std::int32_t> render = adaptor.get_render_size();
    double x = 0, y = 0, z = 0;
    // ASSERT_TRUE returns from the lambda only, skipping the window checks when projection fails.
    ASSERT_TRUE(project_point(c.world.x, c.world.y, c.world.z, adaptor.get_view_matrix(),
                              adaptor.get_projection_matrix(), {0, 0, render.width, render.height},
                              x, y, z));
    EXPECT_NEAR(x, c.window_x, 1e-6);
    EXPECT_NEAR(y, c.window_y, 1e-6);
  });
}

// Full resolution: one render pixel per composition pixel.
constexpr PF_RationalScale kFull{1, 1};
// Half resolution: one render pixel per two composition pixels.
constexpr PF_RationalScale kHalf{1, 2};

// Worked example for the last case: 1500 / 750 = 2, so lens offsets (3, −1) shift the centre (960,
// 540) by (6, −2) to (966, 538).
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraWindow,
    ::testing::Values(
        // A zoom equal to the distance shows the composition plane 1:1.
        WindowCase{"zoom_at_the_distance_frames_the_composition",
                   one_node_at(960, 540, -1500, 1500, 1500),
                   kFull,
                   0,
                   0,
                   0,
                   0,
                   {1920, 1080, 0},
                   1920,
                   1080},
        // Twice the zoom halves the field of view.
        WindowCase{"double_zoom_halves_the_field_of_view",
                   one_node_at(960, 540, -1500, 3000, 1500),
                   kFull,
                   0,
                   0,
                   0,
                   0,
                   {1440, 810, 0},
                   1920,
                   1080},
        WindowCase{"half_resolution_halves_the_window",
                   nullptr,
                   kHalf,
                   0,
                   0,
                   0,
                   0,
                   {1920, 1080, 0},
                   960,
                   540},
        WindowCase{
            "jitter_moves_by_render_pixels", nullptr, kFull, 1, -2, 0, 0, {960, 540, 0}, 961, 538},
        WindowCase{
            "jitter_at_half_resolution", nullptr, kHalf, 1, 0.5, 0, 0, {960, 540, 0}, 481, 270.5},
        // The shift is the offset times zoom / focus distance: 2 here.
        WindowCase{"lens_offset_scaled_by_zoom_over_focus",
                   one_node_at(960, 540, -1500, 1500, 750),
                   kFull,
                   0,
                   0,
                   3,
                   -1,
                   {960, 540, 0},
                   966,
                   538}),
    CaseName());

}  // namespace
