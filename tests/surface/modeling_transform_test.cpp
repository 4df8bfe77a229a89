#include "surface/modeling_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/named_case.h"
#include "surface/projection.h"

namespace tolvek {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// The distance at which one world unit is one composition pixel.
constexpr double kZoom = kWidth * 0.5 / 0.36;

// A camera on the composition's centre axis at distance kZoom, looking at
// the plane z = 0: the eye's z is -(z + kZoom).
Matrix4d camera_view() {
  Matrix4d view;
  view.set_identity();
  view.m[10] = -1.0;
  view.m[12] = -kWidth / 2.0;
  view.m[13] = -kHeight / 2.0;
  view.m[14] = -kZoom;
  return view;
}

// Its frustum: the window at distance kZoom is the composition.
Matrix4d camera_projection() {
  const double n = 2.0;
  const double tx = n * kWidth / kZoom * 0.5;
  const double ty = n * kHeight / kZoom * 0.5;
  Matrix4d projection;
  projection.set_identity();
  multiply_frustum(-tx, tx, -ty, ty, n, 40000.0, projection);
  return projection;
}

// A layer at rest in the middle of a full-resolution composition, and the
// changes each case makes to it.
struct Layer {
  Point3d rotation;
  Point3d orientation;
  Point3d scale{1, 1, 1};
  Point3d position;
  Point3d anchor;
  Offset2d position_2d{};
  Offset2d anchor_2d{};
  TSize2D<int> render_size{kWidth, kHeight};

  Layer rotated(const Point3d& v) const { return with(&Layer::rotation, v); }
  Layer oriented(const Point3d& v) const { return with(&Layer::orientation, v); }
  Layer scaled_by(const Point3d& v) const { return with(&Layer::scale, v); }
  Layer at(const Point3d& v) const { return with(&Layer::position, v); }
  Layer anchored(const Point3d& v) const { return with(&Layer::anchor, v); }
  Layer moved_2d(const Offset2d& v) const { return with(&Layer::position_2d, v); }
  Layer anchored_2d(const Offset2d& v) const { return with(&Layer::anchor_2d, v); }
  Layer rendered_at(TSize2D<int> v) const { return with(&Layer::render_size, v); }

  ModelingTransform transform() const {
    return ModelingTransform(rotation, orientation, scale, position, anchor, position_2d, anchor_2d,
                             camera_view(), camera_projection(), render_size, {kWidth, kHeight});
  }

 private:
  template <typename T>
  Layer with(T Layer::*field, const T& value) const {
    Layer changed = *this;
    changed.*field = value;
    return changed;
  }
};

struct Placement {
  const char* name;
  Layer layer;
  // Where the layer point lands in the world.
  Point3d layer_point;
  Point3d world_point;
};

class ModelingTransformPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(ModelingTransformPlacement, PutsTheLayerPointWhereExpected) {
  const Placement& p = GetParam();
  const Point3d world = p.layer.transform().model.transform_point(p.layer_point);
  EXPECT_NEAR(world.x, p.world_point.x, 1e-4);
  EXPECT_NEAR(world.y, p.world_point.y, 1e-4);
  EXPECT_NEAR(world.z, p.world_point.z, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelingTransformPlacement,
    ::testing::Values(
        Placement{"OriginAtTheCompositionCentre",
                  Layer().scaled_by({100, 100, 100}),
                  {0, 0, 0},
                  {960, 540, 0}},
        Placement{
            "AnchorComesOffFirst", Layer().anchored({960, 540, 0}), {960, 540, 0}, {960, 540, 0}},
        Placement{"PositionMovesTheLayer", Layer().at({100, -50, 30}), {0, 0, 0}, {1060, 490, 30}},
        // Scaled to (2, 0, 0), then turned to (0, 2, 0).
        Placement{"ScaleBeforeRotation",
                  Layer().rotated({0, 0, 90}).scaled_by({2, 1, 1}),
                  {1, 0, 0},
                  {960, 542, 0}},
        // About y to (0, 0, -1), then about x to (0, 1, 0); x first would
        // leave (0, 0, -1).
        Placement{
            "RotationAboutZThenYThenX", Layer().rotated({90, 90, 0}), {1, 0, 0}, {960, 541, 0}},
        // Rotation about x to (0, 0, 1), which the orientation about z keeps;
        // the other order would give (-1, 0, 0).
        Placement{"RotationBeforeOrientation",
                  Layer().rotated({90, 0, 0}).oriented({0, 0, 90}),
                  {0, 1, 0},
                  {960, 540, 1}},
        Placement{"Position2dInRenderPixels", Layer().moved_2d({10, -5}), {0, 0, 0}, {970, 535, 0}},
        Placement{"Position2dAtHalfResolutionMovesTwice",
                  Layer().moved_2d({10, -5}).rendered_at({kWidth / 2, kHeight / 2}),
                  {0, 0, 0},
                  {980, 530, 0}},
        Placement{
            "Anchor2dOpposesPosition2d", Layer().anchored_2d({4, 6}), {0, 0, 0}, {956, 534, 0}},
        // Twice as far from the eye, a render pixel spans two world units.
        Placement{"Position2dScalesWithDepth",
                  Layer().at({0, 0, kZoom}).moved_2d({10, 0}),
                  {0, 0, 0},
                  {980, 540, kZoom}},
        // Behind the eye no pixel can be measured: the 2D offset is left out
        // instead of sending the layer to infinity.
        Placement{"Position2dIgnoredBehindTheEye",
                  Layer().at({0, 0, -2 * kZoom}).moved_2d({10, 0}),
                  {0, 0, 0},
                  {960, 540, -2 * kZoom}}),
    CaseName());

TEST(ModelingTransform, Without2dOffsetsTheModelIsExactlyThe3dMatrix) {
  const Matrix4d model =
      Layer().scaled_by({2, 3, 4}).at({5, 6, 7}).anchored({1, 2, 3}).transform().model;
  const Matrix4d expected{{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 963, 540, 7 - 12, 1}};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(model.m[i], expected.m[i]) << "element " << i;
}

TEST(ModelingTransform, DefaultIsIdentityModelAndZeroSizes) {
  const ModelingTransform t;
  Matrix4d identity;
  identity.set_identity();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(t.model.m[i], identity.m[i]) << "element " << i;
    EXPECT_EQ(t.view.m[i], 0.0) << "element " << i;
  }
  EXPECT_EQ(t.render_size.width, 0);
  EXPECT_EQ(t.comp_size.height, 0);
  EXPECT_EQ(t.scale.x, 0.0);
}

}  // namespace
}  // namespace tolvek
