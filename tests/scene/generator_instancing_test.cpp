// The generator's copies: which instance numbers become copies, where each
// lands, how much opacity it loses, and that a seed fixes the random spread.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lit_scene_inputs.h"
#include "scene/generator_instancing_node.h"
#include "scene/triangle_mesh_node.h"

namespace tolvek {
namespace {

using test::TestInstancing;

// A layer of 100 × 50 in a composition of 300 × 200, unrotated at scale 1:
// its model matrix only moves it to the composition centre.
ModelingTransform layer_transform() {
  Matrix4d identity;
  identity.set_identity();
  return ModelingTransform({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0}, {0, 0},
                           identity, identity, {300, 200}, {300, 200});
}

// One marker point at (1, 2, 3) in layer coordinates, 10 triangles.
std::shared_ptr<GeneratorInstancingNode> instanced(std::shared_ptr<TestInstancing> settings) {
  auto node = std::make_shared<GeneratorInstancingNode>(settings, layer_transform());
  node->add_child(make_triangle_mesh_node(nullptr, 10, {{1, 2, 3}}));
  return node;
}

std::vector<Point3d> points_of(const ISGNode& node) {
  std::vector<Point3d> points;
  node.collect_points(points);
  return points;
}

struct RangeCase {
  std::string name;
  int count;
  int mode;
  std::vector<int> copies;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

class InstanceNumbersTest : public ::testing::TestWithParam<RangeCase> {};

// Copy j lies j offsets from the master, so the numbers show in the points.
TEST_P(InstanceNumbersTest, CopiesAreTheNumbersBesidesTheMaster) {
  auto settings = std::make_shared<TestInstancing>();
  settings->count = GetParam().count;
  settings->mode = GetParam().mode;
  settings->offset.base = {10, 0, 0};
  auto node = instanced(settings);
  const std::vector<Point3d> points = points_of(*node);
  ASSERT_EQ(points.size(), GetParam().copies.size() + 1);
  EXPECT_DOUBLE_EQ(points[0].x, 151.0);
  for (std::size_t i = 0; i < GetParam().copies.size(); ++i) {
    EXPECT_DOUBLE_EQ(points[i + 1].x, 151.0 + 10.0 * GetParam().copies[i]) << i;
    EXPECT_DOUBLE_EQ(points[i + 1].y, 102.0) << i;
  }
  EXPECT_EQ(node->count_triangles(), GetParam().count * 10);
}

INSTANTIATE_TEST_SUITE_P(Modes, InstanceNumbersTest,
                         ::testing::Values(RangeCase{"one_instance_is_the_master_alone", 1, 0, {}},
                                           RangeCase{"behind_master", 3, 0, {1, 2}},
                                           RangeCase{"in_front_of_master", 5, 1, {-4, -3, -2, -1}},
                                           RangeCase{"from_centre_even", 4, 2, {-2, -1, 1}},
                                           RangeCase{"from_centre_odd", 5, 2, {-2, -1, 1, 2}}),
                         [](const auto& info) { return info.param.name; });

// The generator allows 1000 instances; of a mesh of three million
// triangles that is more than an int holds.
TEST(GeneratorInstancing, ManyInstancesOfALargeMeshCountIn64Bits) {
  auto settings = std::make_shared<TestInstancing>();
  settings->count = 1000;
  auto node = std::make_shared<GeneratorInstancingNode>(settings, layer_transform());
  node->add_child(make_triangle_mesh_node(nullptr, 3'000'000, {{1, 2, 3}}));
  EXPECT_EQ(node->count_triangles(), 3'000'000'000);
}

TEST(GeneratorInstancing, OpacityFallsByTheStepPerInstanceNumber) {
  auto settings = std::make_shared<TestInstancing>();
  settings->count = 4;
  settings->mode = 2;
  settings->opacity_step = -0.5;
  EXPECT_EQ(instanced(settings)->get_opacity_offsets(), (std::vector<double>{-1.0, -0.5, -0.5}));
}

TEST(GeneratorInstancing, ScaleAndRotationStepsCompoundWithTheInstanceNumber) {
  auto settings = std::make_shared<TestInstancing>();
  settings->count = 3;
  settings->scale.base = {2, 2, 2};
  settings->rotation.base = {0, 0, 90};
  const std::vector<Point3d> points = points_of(*instanced(settings));
  ASSERT_EQ(points.size(), 3u);
  // Copy j: scaled by 2^j, then turned j quarter turns about z.
  const double expected[3][2] = {{1, 2}, {-4, 2}, {-4, -8}};
  for (int j = 0; j < 3; ++j) {
    const double dx = points[j].x - 150.0;
    const double dy = points[j].y - 100.0;
    EXPECT_NEAR(std::hypot(dx, dy), std::hypot(expected[j][0], expected[j][1]), 1e-9) << j;
    EXPECT_NEAR(std::abs(dx), std::abs(expected[j][0]), 1e-9) << j;
    EXPECT_NEAR(points[j].z, 3.0 * std::pow(2.0, j), 1e-9) << j;
  }
}

TEST(GeneratorInstancing, ASeedGivesTheSameSpreadEveryRun) {
  constexpr int kSeed = 20240611;
  constexpr double kAmount = 50.0;
  auto make_settings = [kSeed, kAmount] {
    auto settings = std::make_shared<TestInstancing>();
    settings->count = 3;
    settings->offset.base = {10, 0, 0};
    settings->offset.generator =
        std::make_shared<RandomNumberGenerator>(RandomNumberGenerator::kUniform, kSeed);
    settings->offset.amount = kAmount;
    return settings;
  };
  const std::vector<Point3d> first = points_of(*instanced(make_settings()));
  const std::vector<Point3d> second = points_of(*instanced(make_settings()));
  ASSERT_EQ(first.size(), 3u);
  // Entries are drawn x, y, z per instance in order; copy j uses entry j.
  RandomNumberGenerator reference(RandomNumberGenerator::kUniform, kSeed);
  std::vector<Point3d> offsets;
  for (int k = 0; k < 3; ++k) {
    const double x = 10.0 + reference.draw() * kAmount;
    const double y = reference.draw() * kAmount;
    const double z = reference.draw() * kAmount;
    offsets.push_back({x, y, z});
  }
  for (int j = 1; j < 3; ++j) {
    EXPECT_DOUBLE_EQ(first[j].x, 151.0 + j * offsets[j].x) << j;
    EXPECT_DOUBLE_EQ(first[j].y, 102.0 + j * offsets[j].y) << j;
    EXPECT_DOUBLE_EQ(first[j].z, 3.0 + j * offsets[j].z) << j;
    EXPECT_EQ(first[j].x, second[j].x);
    EXPECT_EQ(first[j].y, second[j].y);
  }
  EXPECT_NE(offsets[1].y, offsets[2].y);
}

}  // namespace
}  // namespace tolvek
