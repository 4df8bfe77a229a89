// The renderers' camera made from hand-built snapshots of the composition's
// camera.
#include <gtest/gtest.h>

#include <utility>

#include "plugin/ae_camera_adaptor.h"
#include "plugin/ae_camera_wrapper.h"
#include "plugin/camera_projection.h"
#include "support/named_case.h"
#include "surface/projection.h"

namespace tolvek {
namespace {

// Composition width in pixels; kDefaultZoom and the expected window coordinates derive from it.
constexpr int kWidth = 1920;
// Composition height; the window centre in y is half of it, 540.
constexpr int kHeight = 1080;
// 2666.666…: where one world unit is one composition pixel.
constexpr double kDefaultZoom = kWidth * 0.5 / 0.36;

// A composition of 1920 × 1080 seen through the camera a composition
// without one gets.
AECameraWrapper default_camera(double pixel_aspect = 1.0) {
  // The size, aspect and render size are set before use_default_camera, which derives zoom and the
  // near plane from comp_width, as the near-plane test shows.
  AECameraWrapper camera;
  camera.comp_width = kWidth;
  camera.comp_height = kHeight;
  camera.pixel_aspect = pixel_aspect;
  camera.render_size = {kWidth, kHeight};
  camera.use_default_camera();
  return camera;
}

// A tolerance of 1e-9 absorbs rounding from the matrix products.
void expect_point(const Point3d& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
}

// The comparison is exact element by element, and the streamed index names which element differed.
void expect_same_matrix(const Matrix4d& a, const Matrix4d& b) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a.m[i], b.m[i]) << "element " << i;
}

// One case of CameraProjectionInputs, checked with the view left as identity.
struct ProjectionCase {
  const char* name;
  CameraProjectionInputs in;
  // A point in eye space and where it lands in the render window.
  Point3d eye_point;
  double window_x;
  double window_y;
};

// These inputs match the default camera: zoom and focus distance both kDefaultZoom, with near 2
// and far 40000 as the adaptor reports.
CameraProjectionInputs perspective(double pixel_aspect = 1.0,
                                   TSize2D<std::int32_t> render = {kWidth, kHeight}) {
  CameraProjectionInputs in;
  in.width = kWidth;
  in.height = kHeight;
  in.pixel_aspect = pixel_aspect;
  in.near_plane = 2.0;
  in.far_plane = 40000.0;
  in.render_size = render;
  in.focus_distance = kDefaultZoom;
  in.zoom = kDefaultZoom;
  return in;
}

// Jitter is given in render pixels, so the same value moves the point by the same window amount at
// any render size.
CameraProjectionInputs jittered(double x, double y, TSize2D<std::int32_t> render) {
  CameraProjectionInputs in = perspective(1.0, render);
  in.pixel_jitter_x = x;
  in.pixel_jitter_y = y;
  return in;
}

// Focus distance equals zoom here, so the offset's zoom / focus scale is 1 and the shift equals
// the offset.
CameraProjectionInputs lens_offset(double x, double y) {
  CameraProjectionInputs in = perspective();
  in.lens_offset_x = x;
  in.lens_offset_y = y;
  return in;
}

// Planes at ±100000 put the box on both sides of the eye, and zoom 1000000 is the value
// orthographic cameras read from the host.
CameraProjectionInputs orthographic(double pixel_aspect) {
  CameraProjectionInputs in = perspective(pixel_aspect);
  in.orthographic = true;
  in.near_plane = -100000.0;
  in.far_plane = 100000.0;
  in.zoom = 1000000.0;
  return in;
}

class CameraProjection : public ::testing::TestWithParam<ProjectionCase> {};

// With an identity view, the case's point is already in eye space, and only the projection places
// it.
TEST_P(CameraProjection, PutsTheEyePointWhereExpected) {
  const ProjectionCase& c = GetParam();
  Matrix4d eye;
  eye.set_identity();
  const Viewport viewport = {0, 0, c.in.render_size.width, c.in.render_size.height};
  double x = 0, y = 0, z = 0;
  ASSERT_TRUE(project_point(c.eye_point.x, c.eye_point.y, c.eye_point.z, eye,
                            make_camera_projection(c.in), viewport, x, y, z));
  EXPECT_NEAR(x, c.window_x, 1e-6);
  EXPECT_NEAR(y, c.window_y, 1e-6);
}

// Worked example: at twice the zoom distance the offset (960, 540) shrinks to (480, 270), which is
// (1440, 810) in the window.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraProjection,
    ::testing::Values(
        // At the zoom distance the window is the composition.
        ProjectionCase{
            "CornerAtZoomDistance", perspective(), {960, 540, -kDefaultZoom}, 1920, 1080},
        ProjectionCase{"FartherPointsShrinkToTheCentre",
                       perspective(),
                       {960, 540, -2 * kDefaultZoom},
                       1440,
                       810},
        ProjectionCase{"JitterMovesByRenderPixels",
                       jittered(1, -2, {kWidth, kHeight}),
                       {0, 0, -kDefaultZoom},
                       961,
                       538},
        ProjectionCase{"JitterAtHalfResolution",
                       jittered(1, 0.5, {kWidth / 2, kHeight / 2}),
                       {0, 0, -kDefaultZoom},
                       481,
                       270.5},
        // A point in the focus plane moves by the offset.
        ProjectionCase{
            "LensOffsetAtTheFocusPlane", lens_offset(3, -1), {0, 0, -kDefaultZoom}, 963, 539},
        // Wide pixels: the same x spans half as much of the window.
        ProjectionCase{
            "WidePixelsWidenTheFrustum", perspective(2.0), {960, 540, -kDefaultZoom}, 1440, 1080},
        ProjectionCase{
            "OrthographicIgnoresDepth", orthographic(1.0), {480, -270, -5000}, 1440, 270},
        ProjectionCase{"OrthographicWidePixels", orthographic(2.0), {960, 540, 5}, 1440, 1080}),
    CaseName());

// The default camera sits at the centre in x and y, kDefaultZoom in front of the composition
// plane, and looks at that plane.
TEST(AECameraAdaptor, DefaultCameraLooksAtTheCompositionCentreFromTheZoomDistance) {
  const AECameraWrapper camera = default_camera();
  EXPECT_DOUBLE_EQ(camera.zoom, kDefaultZoom);
  EXPECT_DOUBLE_EQ(camera.focus_distance, kDefaultZoom);

  const AECameraAdaptor adaptor(camera);
  const Matrix4d inverse = adaptor.get_inverse_view_matrix();
  // Elements 12 to 14 of the inverse view are the eye's position.
  expect_point({inverse.m[12], inverse.m[13], inverse.m[14]}, 960, 540, -kDefaultZoom);
  // The composition centre lies straight ahead at the zoom distance.
  expect_point(adaptor.get_view_matrix().transform_point({960, 540, 0}), 0, 0, -kDefaultZoom);

  EXPECT_DOUBLE_EQ(adaptor.get_zoom(), kDefaultZoom);
  EXPECT_EQ(adaptor.get_width(), kWidth);
  EXPECT_EQ(adaptor.get_height(), kHeight);
  EXPECT_EQ(adaptor.get_near_plane(), 2.0);
  EXPECT_EQ(adaptor.get_far_plane(), 40000.0);
  EXPECT_FALSE(adaptor.is_orthographic());
  EXPECT_EQ(adaptor.get_extra_value_a(), 0.0);
  EXPECT_EQ(adaptor.get_extra_value_b(), 1000000.0);
  EXPECT_EQ(adaptor.get_extra_value_c(), 0);
}

// The near plane lies two pixels before the eye, or a hundredth of the zoom
// for a camera nearer than that to what it sees: the camera of a
// composition a pixel or a few wide.
TEST(AECameraAdaptor, NearPlaneIsTwoPixelsOrAHundredthOfTheZoom) {
  // The near plane is the smaller of 2 and zoom / 100. Width 145 gives zoom 201.4, just above the
  // switch at 200, so it stays 2, while width 15 gives zoom 20.83, so the near plane is 0.2083.
  for (const auto& [width, near] : {std::pair{1920, 2.0}, std::pair{145, 2.0},
                                    std::pair{15, 15 * 0.5 / 0.36 / 100}, std::pair{1, 0.5 / 36}}) {
    AECameraWrapper camera = default_camera();
    camera.comp_width = width;
    // use_default_camera is called again, so the zoom follows the new width.
    camera.use_default_camera();
    EXPECT_DOUBLE_EQ(AECameraAdaptor(camera).get_near_plane(), near) << width;
  }
}

// A camera turned and moved, so that every element of its matrix counts.
AECameraWrapper turned_camera(double pixel_aspect) {
  // The y and x turns and the translation give every matrix element a value that counts.
  AECameraWrapper camera = default_camera(pixel_aspect);
  camera.layer_to_world.set_identity();
  camera.layer_to_world.rotate_y(30);
  camera.layer_to_world.rotate_x(-20);
  camera.layer_to_world.m[12] = 100;
  camera.layer_to_world.m[13] = 200;
  camera.layer_to_world.m[14] = -1500;
  // world_to_camera is recomputed as the inverse, because the one from default_camera no longer
  // matches the new layer_to_world.
  camera.layer_to_world.get_inverse(camera.world_to_camera);
  return camera;
}

// World to camera with its third column negated.
Matrix4d flipped_z(const Matrix4d& world_to_camera) {
  // Elements 2, 6, 10 and 14, with 14 inside the translation that 12 to 14 hold, give a point's
  // output z, so negating them reverses the sign of z.
  Matrix4d n = world_to_camera;
  for (int element : {2, 6, 10, 14}) n.m[element] = -n.m[element];
  return n;
}

// With square pixels the view must equal the flipped camera exactly, to the last bit.
TEST(AECameraAdaptor, SquarePixelsViewIsTheCameraWithItsZFlipped) {
  const AECameraWrapper camera = turned_camera(1.0);
  expect_same_matrix(AECameraAdaptor(camera).get_view_matrix(), flipped_z(camera.world_to_camera));
}

TEST(AECameraAdaptor, WidePixelsAreShiftedThenNarrowedBeforeTheCamera) {
  const AECameraWrapper camera = turned_camera(2.0);
  const Matrix4d view = AECameraAdaptor(camera).get_view_matrix();
  const Matrix4d n = flipped_z(camera.world_to_camera);
  // x becomes (x + (2 - 1) × 1920 / 2) / 2 before the camera sees it.
  for (const Point3d& p : {Point3d{0, 0, 0}, Point3d{960, 540, 0}, Point3d{-300, 20, 700}}) {
    // The shift 960 is (2 − 1) × 1920 / 2; for p = (0, 0, 0) the camera sees x = 480.
    const Point3d expected = n.transform_point({(p.x + 960) / 2, p.y, p.z});
    const Point3d got = view.transform_point(p);
    expect_point(got, expected.x, expected.y, expected.z);
  }
}

AECameraWrapper orthographic_camera(double pixel_aspect) {
  AECameraWrapper camera = turned_camera(pixel_aspect);
  camera.orthographic = true;
  camera.zoom = 1000000.0;
  return camera;
}

// The checks below show the orthographic view drops its translation in z.
TEST(AECameraAdaptor, OrthographicCameraHasNoDepthOffsetAndPlanesOnBothSides) {
  const AECameraWrapper camera = orthographic_camera(1.0);
  // A camera at the origin would already have a zero element 14, and the last check would then
  // prove nothing.
  ASSERT_NE(flipped_z(camera.world_to_camera).m[14], 0.0) << "the camera must sit off the origin";
  const AECameraAdaptor adaptor(camera);
  EXPECT_TRUE(adaptor.is_orthographic());
  EXPECT_EQ(adaptor.get_zoom(), 1000000.0);
  EXPECT_EQ(adaptor.get_near_plane(), -100000.0);
  EXPECT_EQ(adaptor.get_far_plane(), 100000.0);
  EXPECT_EQ(adaptor.get_view_matrix().m[14], 0.0);
}

// Worked example: m[0] = 2 / (1920 × 2) and m[10] = −2 / (100000 − (−100000)); m[11] of 0 and
// m[15] of 1 mean no divide by depth.
TEST(AECameraAdaptor, OrthographicProjectionIsABoxOfWidthTimesAspectByHeight) {
  const Matrix4d projection = AECameraAdaptor(orthographic_camera(2.0)).get_projection_matrix();
  EXPECT_DOUBLE_EQ(projection.m[0], 2.0 / (kWidth * 2.0));
  EXPECT_DOUBLE_EQ(projection.m[5], 2.0 / kHeight);
  EXPECT_DOUBLE_EQ(projection.m[10], -2.0 / 200000.0);
  EXPECT_EQ(projection.m[11], 0.0);
  EXPECT_EQ(projection.m[15], 1.0);
}

// Offsets add up: jitter 0.5 twice must equal 1 once, and both give the same projection.
TEST(AECameraAdaptor, JitterAndLensOffsetAccumulateIntoTheProjection) {
  AECameraAdaptor once(default_camera());
  AECameraAdaptor twice(default_camera());
  once.add_pixel_jitter(1, 0);
  once.add_lens_offset(0, 2);
  for (int i = 0; i < 2; ++i) {
    twice.add_pixel_jitter(0.5, 0);
    twice.add_lens_offset(0, 1);
  }
  EXPECT_EQ(twice.get_pixel_jitter_x(), 1.0);
  EXPECT_EQ(twice.get_pixel_jitter_y(), 0.0);
  EXPECT_EQ(twice.get_lens_offset_x(), 0.0);
  EXPECT_EQ(twice.get_lens_offset_y(), 2.0);
  expect_same_matrix(twice.get_projection_matrix(), once.get_projection_matrix());

  // The adaptor's projection equals make_camera_projection fed the same sums, with the default
  // camera's other inputs.
  CameraProjectionInputs in = perspective();
  in.pixel_jitter_x = 1;
  in.lens_offset_y = 2;
  expect_same_matrix(once.get_projection_matrix(), make_camera_projection(in));
}

// The clone is reached through the interface and must keep every offset, matrix and the pixel
// aspect 1.5 it had when cloned.
TEST(AECameraAdaptor, CloneCarriesTheOffsetsOfItsMomentAndStaysApart) {
  AECameraAdaptor source(turned_camera(1.5));
  source.add_pixel_jitter(0.25, -0.5);
  source.add_lens_offset(3, 4);
  const std::shared_ptr<IVirtualCameraParameters> clone = source.clone();
  EXPECT_EQ(clone->get_pixel_jitter_x(), 0.25);
  EXPECT_EQ(clone->get_pixel_jitter_y(), -0.5);
  EXPECT_EQ(clone->get_lens_offset_x(), 3.0);
  EXPECT_EQ(clone->get_lens_offset_y(), 4.0);
  expect_same_matrix(clone->get_view_matrix(), source.get_view_matrix());
  expect_same_matrix(clone->get_projection_matrix(), source.get_projection_matrix());
  EXPECT_EQ(clone->get_pixel_aspect(), 1.5);

  // After cloning, the clone's jitter grows to 0.25 + 1 while the source stays at 0.25, so the two
  // hold separate state.
  clone->add_pixel_jitter(1, 1);
  EXPECT_EQ(source.get_pixel_jitter_x(), 0.25);
  EXPECT_EQ(clone->get_pixel_jitter_x(), 1.25);
}

}  // namespace
}  // namespace tolvek
