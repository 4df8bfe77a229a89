/*
 * Checks scene-graph node behaviour without drawing. It covers triangle counts summed over
 * children in 64 bits, and points collected through a translation or taken from a mesh's own
 * bounds. It checks depth-first visiting, with a depth that grows by one per generation. It also
 * checks the node factory: it builds nodes from registered names, throws on unknown ones and
 * accepts makers added at run time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "scene/modeling_transformation_node.h"
#include "scene/pure_parent.h"
#include "scene/quad_node.h"
#include "scene/scene_node_factory.h"
#include "scene/scene_node_makers.h"
#include "scene/separator_node.h"
#include "scene/triangle_mesh_node.h"
#include "scene/wireframe_node.h"

namespace tolvek {
namespace {

// A mesh that carries only a triangle count: no data pointer and no bounding points.
std::shared_ptr<TriangleMeshNode> mesh_of(int triangles) {
  return make_triangle_mesh_node(nullptr, triangles, {});
}

TEST(SceneGraph, WireframeAndMeshUnderASeparatorCountTheMeshTriangles) {
  SeparatorNode separator;
  separator.add_child(std::make_shared<WireframeNode>());
  separator.add_child(mesh_of(7));
  EXPECT_EQ(separator.count_children(), 2);
  // Only the mesh adds triangles; the wireframe counts as a child but contributes none.
  EXPECT_EQ(separator.count_triangles(), 7);
}

TEST(SceneGraph, AMeshCountsItsOwnTrianglesAndItsChildren) {
  PureParent group;
  auto outer = mesh_of(5);
  outer->add_child(mesh_of(2));
  group.add_child(outer);
  group.add_child(std::make_shared<QuadNode>());
  // 5 from the outer mesh, plus 2 from its child, plus 0 from the quad gives 7.
  EXPECT_EQ(group.count_triangles(), 7);
}

// Counts beyond the 32-bit range add up in 64 bits.
TEST(SceneGraph, ParentsAddCountsBeyondTheIntRange) {
  PureParent group;
  // Each count fits in an int, but two of them together already pass 2,147,483,647, so the sums
  // need 64 bits.
  auto outer = mesh_of(2'000'000'000);
  outer->add_child(mesh_of(2'000'000'000));
  group.add_child(outer);
  group.add_child(mesh_of(2'000'000'000));
  EXPECT_EQ(outer->count_triangles(), 4'000'000'000);
  EXPECT_EQ(group.count_triangles(), 6'000'000'000);
}

TEST(SceneGraph, ATranslationMovesItsChildrensPoints) {
  Matrix4d matrix;
  matrix.set_identity();
  matrix.translate(1.0, 2.0, 3.0);
  ModelingTransformationNode moved(matrix);
  moved.add_child(std::make_shared<QuadNode>());

  // A point already present shows that collect_points appends rather than replacing.
  std::vector<Point3d> points = {{9.0, 9.0, 9.0}};
  moved.collect_points(points);
  // The quad's corners in its own frame at z = 0, in the order collected; translated by (1, 2, 3),
  // the first becomes (0, 1, 3).
  const std::vector<std::pair<double, double>> corners = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  ASSERT_EQ(points.size(), 1 + corners.size());
  EXPECT_EQ(points[0].x, 9.0);  // appended after what the caller had
  for (std::size_t i = 0; i < corners.size(); ++i) {
    EXPECT_DOUBLE_EQ(points[i + 1].x, corners[i].first + 1.0) << i;
    EXPECT_DOUBLE_EQ(points[i + 1].y, corners[i].second + 2.0) << i;
    EXPECT_DOUBLE_EQ(points[i + 1].z, 3.0) << i;
  }
}

TEST(SceneGraph, AMeshGivesItsOwnCopyOfTheBoundingPoints) {
  std::vector<Point3d> bounds = {{1, 2, 3}, {4, 5, 6}};
  // Given bounding points, the mesh reports only those two, not the quad child's four corners, and
  // a later change to the caller's vector does not reach them.
  auto mesh = make_triangle_mesh_node(nullptr, 1, bounds);
  bounds[0].x = 100.0;
  mesh->add_child(std::make_shared<QuadNode>());
  std::vector<Point3d> points;
  mesh->collect_points(points);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].x, 1.0);
  EXPECT_EQ(points[1].z, 6.0);
}

TEST(SceneGraph, AcceptVisitsDepthFirstOneLevelDeeperPerGeneration) {
  auto root = std::make_shared<SeparatorNode>();
  Matrix4d identity;
  identity.set_identity();
  auto transform = std::make_shared<ModelingTransformationNode>(identity);
  transform->add_child(std::make_shared<QuadNode>());
  root->add_child(std::make_shared<WireframeNode>());
  root->add_child(transform);

  std::vector<std::pair<std::string, int>> visits;
  // Visiting starts at depth 3 for the root, takes each node before its children, and takes the
  // children in the order they were added.
  root->accept([&](ISGNode& node, int depth) { visits.emplace_back(node.get_name(), depth); }, 3);
  const std::vector<std::pair<std::string, int>> expected = {{"SeparatorNode", 3},
                                                             {"WireframeNode", 4},
                                                             {"ModelingTransformationNode", 4},
                                                             {"QuadNode", 5}};
  EXPECT_EQ(visits, expected);
}

TEST(SceneNodeFactory, MakersAreRegisteredWhileTheLibraryLoads) {
  // Straight to the registry: nothing in this process has asked for a node
  // by name before.
  EXPECT_EQ(SceneNodeFactory::create("quad")->get_name(), "QuadNode");
}

TEST(SceneNodeFactory, EachRegisteredNameMakesANewNodeOfItsKind) {
  struct Case {
    const char* maker;
    const char* node;
  };
  for (const Case c : {Case{"white", "WhiteMaterialNode"}, Case{"quad", "QuadNode"},
                       Case{"teapot", "TeapotNode"}, Case{"wireframe", "WireframeNode"}}) {
    const auto first = create_scene_node(c.maker);
    const auto second = create_scene_node(c.maker);
    ASSERT_NE(first, nullptr) << c.maker;
    EXPECT_EQ(first->get_name(), c.node);
    EXPECT_NE(first, second) << c.maker;
    EXPECT_EQ(first->count_children(), 0) << c.maker;
  }
  // The node's type, not just its name, is a WireframeNode.
  EXPECT_NE(std::dynamic_pointer_cast<WireframeNode>(create_scene_node("wireframe")), nullptr);
}

TEST(SceneNodeFactory, AnUnknownNameThrows) {
  try {
    create_scene_node("cube");
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "No maker registered to construct: cube");
  }
}

TEST(SceneNodeFactory, AddedMakersAreFoundByName) {
  // A maker added at run time is found by the same name lookup as the ones registered at load.
  SceneNodeFactory::add_maker("group", [] { return std::make_shared<PureParent>(); });
  EXPECT_EQ(create_scene_node("group")->get_name(), "PureParent");
}

}  // namespace
}  // namespace tolvek
