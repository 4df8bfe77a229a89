// Shadow sources framed around the scene's bounding sphere, and the host
// thread's count of the sources the lights would need.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/too_many_shadow_casters.h"
#include "lit_scene_inputs.h"
#include "scene/modeling_transformation_node.h"
#include "scene/quad_node.h"
#include "scene/scene_graph.h"
#include "scene/shadow_geometry.h"
#include "scene/shadow_source_count.h"
#include "scene/shadow_sources.h"

namespace tolvek {
namespace {

using test::lamp;
using test::lights_of;
using test::TestLight;
using test::TestLights;

// Degrees per radian; dividing an angle in degrees by it gives radians.
constexpr double kDegrees = 180.0 / M_PI;

// (x, y, z, 1) × view × projection, divided by w.
Point3d to_ndc(const Point3d& p, const Matrix4d& view, const Matrix4d& projection) {
  Matrix4d to_clip;
  projection.multiply(view, to_clip);
  const Vec4d c = to_clip.transform_point_homogeneous(p);
  // The divide by w; under an orthographic projection w stays 1 and the point is unchanged.
  return {c.x / c.w, c.y / c.w, c.z / c.w};
}

TEST(BoundingSphere, NoPointsGiveRadiusZeroAtTheOrigin) {
  const BoundingSphere sphere = compute_bounding_sphere({});
  EXPECT_EQ(sphere.radius, 0.0);
  EXPECT_EQ(sphere.centre.x, 0.0);
}

TEST(BoundingSphere, StartsFromTheWidestPairAndGrowsTowardsAPointOutside) {
  // The x pair spans 10: centre (5, 0, 0), radius 5; (5, 8, 0) lies 8 away,
  // so the radius becomes 6.5 and the centre moves 1.5 towards it.
  const BoundingSphere sphere = compute_bounding_sphere({{0, 0, 0}, {10, 0, 0}, {5, 8, 0}});
  EXPECT_DOUBLE_EQ(sphere.radius, 6.5);
  EXPECT_DOUBLE_EQ(sphere.centre.x, 5.0);
  EXPECT_DOUBLE_EQ(sphere.centre.y, 1.5);
}

TEST(ShadowGeometry, PerspectiveMapsNearAndFarToTheDepthRangeAndTheConeToTheEdge) {
  Matrix4d identity;
  identity.set_identity();
  Matrix4d projection = identity;
  // A 60° field of view with aspect 1 and depth 10..100: near maps to −1 and far to +1. A point at
  // depth 50 with height 50·tan 30°, half the field, lands on the top edge.
  multiply_perspective(60.0, 1.0, 10.0, 100.0, projection);
  EXPECT_NEAR(to_ndc({0, 0, -10}, identity, projection).z, -1.0, 1e-12);
  EXPECT_NEAR(to_ndc({0, 0, -100}, identity, projection).z, 1.0, 1e-12);
  EXPECT_NEAR(to_ndc({0, 50 * std::tan(M_PI / 6), -50}, identity, projection).y, 1.0, 1e-12);
}

TEST(ShadowGeometry, LookAtPutsTheEyeAtTheOriginAndTheTargetAhead) {
  // The eye at (10, 20, 30) looks 100 units along +z with y up. The view moves the eye to the
  // origin and the target to 100 along −z, and keeps a point 5 above the eye at y = 5.
  const Matrix4d view = make_look_at({10, 20, 30}, {10, 20, 130}, {0, 1, 0});
  const Point3d eye = view.transform_point({10, 20, 30});
  const Point3d target = view.transform_point({10, 20, 130});
  const Point3d above = view.transform_point({10, 25, 30});
  EXPECT_NEAR(eye.x, 0.0, 1e-12);
  EXPECT_NEAR(eye.z, 0.0, 1e-12);
  EXPECT_NEAR(target.x, 0.0, 1e-12);
  EXPECT_NEAR(target.z, -100.0, 1e-12);
  EXPECT_NEAR(above.y, 5.0, 1e-12);
}

// A square of side 200 around the origin in z = 0: sphere centre 0,
// radius 100·√2.
class ShadowSourcesTest : public ::testing::Test {
 protected:
  // A QuadNode scaled by 100 gives a square from −100 to 100 in x and y, held in one render pass
  // with an empty texture set.
  void SetUp() override {
    Matrix4d scale;
    scale.set_identity();
    scale.scale(100.0, 100.0, 100.0);
    auto square = std::make_shared<ModelingTransformationNode>(scale);
    square->add_child(std::make_shared<QuadNode>());
    scene_.add_pass(RenderPass(TextureSet(), square));
  }

  // Returns the number of sources built. For each source it fills the view and projection
  // matrices, the index of its light in the collection, and a value that the tests set from the
  // light's diffusion.
  int build(const ILightCollection& lights) {
    return build_shadow_sources(scene_, lights, views_, projections_, indices_, values_);
  }

  // Half the diagonal of the 200 by 200 square, about 141.4.
  const double radius_ = 100.0 * std::sqrt(2.0);
  SceneGraph scene_;
  ShadowMatrices views_;
  ShadowMatrices projections_;
  std::vector<int> indices_;
  std::vector<double> values_;
};

// As the tests below show, lights passed through here cast shadows and lights that are not give no
// source; the diffusion becomes the value of each of the light's sources.
std::shared_ptr<TestLight> shadowing(std::shared_ptr<TestLight> light, double diffusion = 0.0) {
  light->shadow_density = 0.5f;
  light->shadow_diffusion = diffusion;
  return light;
}

TEST_F(ShadowSourcesTest, AFarPointLightGetsOneFrustumJustAroundTheSphere) {
  // The light sits 1000 units out on the −z axis, far beyond the sphere, with diffusion 3.
  auto lights = lights_of({shadowing(lamp(kPointLight, 0, 0, -1000, 1.0f), 3.0)});
  ASSERT_EQ(build(*lights), 1);
  EXPECT_EQ(indices_, std::vector<int>{0});
  EXPECT_EQ(values_, std::vector<double>{3.0});
  // The sphere's rim seen from the light lies on the frustum's edge, and its
  // near and far points on the depth range's ends.
  const double d = 1000.0;
  const double half_angle = std::atan2(radius_, d);
  // A point 500 units from the light along its axis, at the height where the cone through the rim
  // passes.
  const double along = d - 500.0;
  const Point3d rim = {0.0, along * std::tan(half_angle), -500.0};
  EXPECT_NEAR(to_ndc(rim, views_[0], projections_[0]).y, 1.0, 1e-9);
  // The sphere's nearest point to the light, (0, 0, −r), and its farthest, (0, 0, r), bound the
  // depth range.
  EXPECT_NEAR(to_ndc({0, 0, -radius_}, views_[0], projections_[0]).z, -1.0, 1e-9);
  EXPECT_NEAR(to_ndc({0, 0, radius_}, views_[0], projections_[0]).z, 1.0, 1e-9);
}

// A point light's distance from the sphere's centre, and the number of sources it is expected to
// get.
struct PointLightCase {
  std::string name;
  double distance;
  int sources;
};

void PrintTo(const PointLightCase& c, std::ostream* out) { *out << c.name; }

class PointLightDistanceTest : public ShadowSourcesTest,
                               public ::testing::WithParamInterface<PointLightCase> {};

// Six sources once d² ≤ 2r² = 40000: d = 201 gives 40401 and one frustum, while d = 200 or less
// gives six.
TEST_P(PointLightDistanceTest, CloseLightsLookAlongTheSixAxes) {
  auto lights = lights_of({shadowing(lamp(kPointLight, 0, 0, -GetParam().distance, 1.0f))});
  EXPECT_EQ(build(*lights), GetParam().sources);
}

// d² = 2 r² exactly is still close: 200² = 2 × (100 √2)².
INSTANTIATE_TEST_SUITE_P(Distances, PointLightDistanceTest,
                         ::testing::Values(PointLightCase{"far", 201.0, 1},
                                           PointLightCase{"at_the_limit", 200.0, 6},
                                           PointLightCase{"inside", 50.0, 6}),
                         [](const auto& info) { return info.param.name; });

// The light is inside the sphere and source i looks along ahead[i], so a point 10 units ahead of
// the light on that axis lands at its frustum's centre, before the far plane.
TEST_F(ShadowSourcesTest, SixAxisViewsLookAlongPlusAndMinusXYZ) {
  auto lights = lights_of({shadowing(lamp(kPointLight, 0, 0, -50, 1.0f))});
  ASSERT_EQ(build(*lights), 6);
  const Point3d ahead[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int i = 0; i < 6; ++i) {
    const Point3d p = {ahead[i].x * 10, ahead[i].y * 10, -50 + ahead[i].z * 10};
    const Point3d ndc = to_ndc(p, views_[i], projections_[i]);
    EXPECT_NEAR(ndc.x, 0.0, 1e-9) << i;
    EXPECT_NEAR(ndc.y, 0.0, 1e-9) << i;
    EXPECT_LT(ndc.z, 1.0) << i;
  }
}

// A spot's outer cone and the field of view its frustum is expected to get, both in degrees.
struct SpotCase {
  std::string name;
  double outer_cone;
  double field_of_view;
};

void PrintTo(const SpotCase& c, std::ostream* out) { *out << c.name; }

class SpotConeTest : public ShadowSourcesTest, public ::testing::WithParamInterface<SpotCase> {};

TEST_P(SpotConeTest, FieldOfViewIsTwiceTheOuterConeUpTo140) {
  auto spot = shadowing(lamp(kSpotLight, 0, 0, -500, 1.0f));
  // Twice 60 is 120; twice 80 would be 160, which is held to 140.
  spot->outer_cone = GetParam().outer_cone;
  ASSERT_EQ(build(*lights_of({spot})), 1);
  // The spot keeps its own view; the frustum's edge is at half the field.
  const double half = GetParam().field_of_view / 2.0 / kDegrees;
  // A point 100 units in front of the spot on its axis, at the height where half the field meets
  // it.
  const Point3d edge = {0.0, 100.0 * std::tan(half), -400.0};
  EXPECT_NEAR(to_ndc(edge, views_[0], projections_[0]).y, 1.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cones, SpotConeTest,
                         ::testing::Values(SpotCase{"cone_60", 60.0, 120.0},
                                           SpotCase{"cone_80_capped", 80.0, 140.0}),
                         [](const auto& info) { return info.param.name; });

// A parallel light gets an orthographic box centred on the sphere. The centre projects to x = 0
// and z = 0, and a point one radius out along x projects to the box's side.
TEST_F(ShadowSourcesTest, ParallelLightFramesABoxOfTheSphereAroundItsCentre) {
  auto parallel = shadowing(lamp(kDirectionalLight, 0, 0, -500, 1.0f));
  ASSERT_EQ(build(*lights_of({parallel})), 1);
  const Point3d centre = to_ndc({0, 0, 0}, views_[0], projections_[0]);
  const Point3d side = to_ndc({radius_, 0, 0}, views_[0], projections_[0]);
  EXPECT_NEAR(centre.x, 0.0, 1e-9);
  EXPECT_NEAR(centre.z, 0.0, 1e-9);
  EXPECT_NEAR(std::abs(side.x), 1.0, 1e-9);
}

TEST_F(ShadowSourcesTest, TwelveSourcesAtMostInLightOrder) {
  // 1 + 6 + 6: the spot, the first point light's six axes, and five of the
  // second's; a light without shadows takes none.
  auto lights = lights_of({lamp(kSpotLight, 0, 0, -500, 1.0f),
                           shadowing(lamp(kSpotLight, 0, 0, -500, 1.0f), 1.0),
                           shadowing(lamp(kPointLight, 0, 0, -50, 1.0f), 2.0),
                           shadowing(lamp(kPointLight, 0, 0, -60, 1.0f), 4.0),
                           shadowing(lamp(kDirectionalLight, 0, 0, -60, 1.0f), 8.0)});
  ASSERT_EQ(build(*lights), 12);
  // Indices name each source's light by position. Light 0, the spot without shadows, never
  // appears. The cap of 12 cuts off the parallel light, 4, along with the second point light's
  // sixth axis.
  EXPECT_EQ(indices_, (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3}));
  EXPECT_EQ(values_, (std::vector<double>{1, 2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 4}));
  ShadowCasterParamsCollection collection(scene_, *lights);
  // Counting through ShadowCasterParamsCollection gives the same 12 for the same scene and lights.
  EXPECT_EQ(collection.count_sources(), 12);
}

TEST_F(ShadowSourcesTest, NoShadowingLightGivesNoSource) {
  EXPECT_EQ(build(*lights_of({lamp(kSpotLight, 0, 0, -500, 1.0f)})), 0);
  EXPECT_TRUE(indices_.empty());
}

struct CountCase {
  std::string name;
  std::vector<std::int32_t> shadowing_types;
  int sources;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class ShadowSourceCountTest : public ::testing::TestWithParam<CountCase> {};

// Light 0 casts no shadows, so only the added lights count; with no scene given, the cases count
// each point light as 6 and each spot or parallel light as 1.
std::shared_ptr<TestLights> lights_casting(const std::vector<std::int32_t>& types) {
  auto lights = lights_of({lamp(kPointLight, 0, 0, -10, 1.0f)});  // casts none
  for (std::int32_t type : types) lights->lights.push_back(shadowing(lamp(type, 0, 0, -10, 1.0f)));
  return lights;
}

TEST_P(ShadowSourceCountTest, WarnsOnceAboveTwelve) {
  auto lights = lights_casting(GetParam().shadowing_types);
  EXPECT_EQ(count_shadow_sources(*lights), GetParam().sources);
  bool warned = false;
  // Up to 12, nothing is thrown and the flag stays false.
  if (GetParam().sources <= 12) {
    EXPECT_NO_THROW(check_shadow_source_count(*lights, warned));
    EXPECT_FALSE(warned);
    return;
  }
  // Above 12, the first check throws and sets the flag; once the flag is set, the same check
  // passes quietly.
  try {
    check_shadow_source_count(*lights, warned);
    FAIL() << "no warning";
  } catch (const TooManyShadowCasters& warning) {
    EXPECT_EQ(std::string(warning.what()),
              "Warning:Too many shadow sources.\nMaximum of 12 shadow sources supported.\n"
              "A Point Light close to an object uses 6 shadow sources.\n"
              "Prefer using Parallel and Spot Lights.\n"
              "This warning will be disabled until next session.");
  }
  EXPECT_TRUE(warned);
  EXPECT_NO_THROW(check_shadow_source_count(*lights, warned));
}

// Two point lights reach exactly 12; one point light and seven spots make 6 + 7 = 13.
INSTANTIATE_TEST_SUITE_P(
    Lights, ShadowSourceCountTest,
    ::testing::Values(CountCase{"two_point_lights", {kPointLight, kPointLight}, 12},
                      CountCase{"three_point_lights", {kPointLight, kPointLight, kPointLight}, 18},
                      CountCase{"twelve_spots", std::vector<std::int32_t>(12, kSpotLight), 12},
                      CountCase{"thirteen_parallel",
                                std::vector<std::int32_t>(13, kDirectionalLight), 13},
                      CountCase{"point_and_seven_spots",
                                {kPointLight, kSpotLight, kSpotLight, kSpotLight, kSpotLight,
                                 kSpotLight, kSpotLight, kSpotLight},
                                13}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tolvek
