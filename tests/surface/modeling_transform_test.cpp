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

struct Placement {
  const char* name;
  Point3d rotation;
  Point3d orientation;
  Point3d scale;
  Point3d position;
  Point3d anchor;
  Offset2d position_2d;
  Offset2d anchor_2d;
  TSize2D<int> render_size;
  // Where the layer point lands in the world.
  Point3d layer_point;
  Point3d world_point;
};

ModelingTransform make(const Placement& p) {
  return ModelingTransform(p.rotation, p.orientation, p.scale, p.position, p.anchor, p.position_2d,
                           p.anchor_2d, camera_view(), camera_projection(), p.render_size,
                           {kWidth, kHeight});
}

class ModelingTransformPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(ModelingTransformPlacement, PutsTheLayerPointWhereExpected) {
  const Placement& p = GetParam();
  const Point3d world = make(p).model.transform_point(p.layer_point);
  EXPECT_NEAR(world.x, p.world_point.x, 1e-4);
  EXPECT_NEAR(world.y, p.world_point.y, 1e-4);
  EXPECT_NEAR(world.z, p.world_point.z, 1e-4);
}

constexpr Point3d kZero{0, 0, 0};
constexpr Point3d kUnitScale{1, 1, 1};
constexpr TSize2D<int> kFull{kWidth, kHeight};
constexpr TSize2D<int> kHalf{kWidth / 2, kHeight / 2};

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelingTransformPlacement,
    ::testing::Values(Placement{"OriginAtTheCompositionCentre",
                                kZero,
                                kZero,
                                kUnitScale,
                                kZero,
                                kZero,
                                {0, 0},
                                {0, 0},
                                kFull,
                                {0, 0, 0},
                                {960, 540, 0}},
                      Placement{"AnchorComesOffFirst",
                                kZero,
                                kZero,
                                kUnitScale,
                                kZero,
                                {960, 540, 0},
                                {0, 0},
                                {0, 0},
                                kFull,
                                {960, 540, 0},
                                {960, 540, 0}},
                      Placement{"PositionMovesTheLayer",
                                kZero,
                                kZero,
                                kUnitScale,
                                {100, -50, 30},
                                kZero,
                                {0, 0},
                                {0, 0},
                                kFull,
                                {0, 0, 0},
                                {1060, 490, 30}},
                      // Scaled (2, 0, 0), then turned to (0, 2, 0).
                      Placement{"ScaleBeforeRotation",
                                {0, 0, 90},
                                kZero,
                                {2, 1, 1},
                                kZero,
                                kZero,
                                {0, 0},
                                {0, 0},
                                kFull,
                                {1, 0, 0},
                                {960, 542, 0}},
                      // About y to (0, 0, -1), then about x to (0, 1, 0); x first would
                      // leave (0, 0, -1).
                      Placement{"RotationAboutZThenYThenX",
                                {90, 90, 0},
                                kZero,
                                kUnitScale,
                                kZero,
                                kZero,
                                {0, 0},
                                {0, 0},
                                kFull,
                                {1, 0, 0},
                                {960, 541, 0}},
                      // Rotation about x to (0, 0, 1), which the orientation about z keeps;
                      // the other order would give (-1, 0, 0).
                      Placement{"RotationBeforeOrientation",
                                {90, 0, 0},
                                {0, 0, 90},
                                kUnitScale,
                                kZero,
                                kZero,
                                {0, 0},
                                {0, 0},
                                kFull,
                                {0, 1, 0},
                                {960, 540, 1}},
                      Placement{"Position2dInRenderPixels",
                                kZero,
                                kZero,
                                kUnitScale,
                                kZero,
                                kZero,
                                {10, -5},
                                {0, 0},
                                kFull,
                                {0, 0, 0},
                                {970, 535, 0}},
                      Placement{"Position2dAtHalfResolutionMovesTwice",
                                kZero,
                                kZero,
                                kUnitScale,
                                kZero,
                                kZero,
                                {10, -5},
                                {0, 0},
                                kHalf,
                                {0, 0, 0},
                                {980, 530, 0}},
                      Placement{"Anchor2dOpposesPosition2d",
                                kZero,
                                kZero,
                                kUnitScale,
                                kZero,
                                kZero,
                                {0, 0},
                                {4, 6},
                                kFull,
                                {0, 0, 0},
                                {956, 534, 0}},
                      // Twice as far from the eye, a render pixel spans two world units.
                      Placement{"Position2dScalesWithDepth",
                                kZero,
                                kZero,
                                kUnitScale,
                                {0, 0, kZoom},
                                kZero,
                                {10, 0},
                                {0, 0},
                                kFull,
                                {0, 0, 0},
                                {980, 540, kZoom}},
                      // Behind the eye no pixel can be measured: the 2D offset is left out
                      // instead of sending the layer to infinity.
                      Placement{"Position2dIgnoredBehindTheEye",
                                kZero,
                                kZero,
                                kUnitScale,
                                {0, 0, -2 * kZoom},
                                kZero,
                                {10, 0},
                                {0, 0},
                                kFull,
                                {0, 0, 0},
                                {960, 540, -2 * kZoom}}),
    CaseName());

TEST(ModelingTransform, Without2dOffsetsTheModelIsExactlyThe3dMatrix) {
  const Placement p{"",     {0, 0, 0}, kZero, {2, 3, 4}, {5, 6, 7}, {1, 2, 3},
                    {0, 0}, {0, 0},    kFull, {},        {}};
  const Matrix4d model = make(p).model;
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
