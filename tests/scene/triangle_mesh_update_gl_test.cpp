// The instance's triangle mesh re-evaluates its surface only when the net,
// the layer size, the sample count or the tolerance changed, tessellates on
// every update and hangs a fresh mesh node into the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "scene/ondrafel_triangle_mesh.h"
#include "scene/pure_parent.h"
#include "scene/triangle_mesh_node.h"
#include "tessellation_rig.h"

namespace tolvek {
namespace {

using test::TessellationTest;

// One number drives the knot subdivisions, the tessellator and the requested sample count; the
// tests expect 2 * 10 * 10 = 200 triangles from it.
constexpr int kSubdivisions = 10;

class TriangleMeshUpdateTest : public TessellationTest {
 protected:
  void SetUp() override {
    TessellationTest::SetUp();
    // Built in dependency order: the knots read the grid, the evaluator reads the knots, and the
    // mesh needs knots and a sample count before its first update.
    grid_ = test::make_lattice(2, 1);
    knots_ = std::make_shared<OndrafelMeshKnots>(grid_, kSubdivisions);
    nurbs_ = evaluator_for(*knots_);
    tessellator_ = std::make_unique<ComputeTriangleMeshGPU>(engine(), programs(), kSubdivisions);
    mesh_ = std::make_unique<OndrafelTriangleMesh>();
    mesh_->set_knots(knots_);
    mesh_->set_requested_sample_count(kSubdivisions);
  }
  void TearDown() override {
    // Released before TessellationTest::TearDown, so everything built from engine() and programs()
    // is gone before the base fixture's own teardown runs.
    parent_.reset();
    mesh_.reset();
    tessellator_.reset();
    nurbs_.reset();
    TessellationTest::TearDown();
  }

  // The surface textures the update left.
  RenderTarget* update(TSize2D<int> layer = {320, 240}, float tolerance = 0.05f,
                       bool wireframe = false) {
    NeverAbort abort;
    // A fresh parent on each call lets count_triangles and accept see only the nodes this update
    // hung in.
    parent_ = std::make_shared<PureParent>();
    // Reset to -1 so a test can tell whether this call wrote it.
    completed_ = -1;
    mesh_->update(engine(), parent_, wireframe, abort, layer, *nurbs_, *tessellator_,
                  DisplacementSettings{}, nullptr, false, 8, tolerance, false, completed_);
    // Returned as a raw pointer so the tests can compare identity: the same pointer after a second
    // update means the surface was reused, not evaluated again.
    return mesh_->get_surface_textures().get();
  }

 public:
  // Changed by the cases below.
  ControlPointGrid grid_;
  // Public so the ChangeCase lambdas, which receive the fixture, can edit the grid, the knots and
  // the mesh.
  std::shared_ptr<OndrafelMeshKnots> knots_;
  std::unique_ptr<OndrafelTriangleMesh> mesh_;

 protected:
  std::shared_ptr<ComputeNURBSMeshGPU> nurbs_;
  std::unique_ptr<ComputeTriangleMeshGPU> tessellator_;
  std::shared_ptr<PureParent> parent_;
  int completed_ = -1;
};

TEST_F(TriangleMeshUpdateTest, FirstUpdateEvaluatesAndTessellates) {
  ASSERT_EQ(mesh_->get_surface_textures(), nullptr);
  EXPECT_NE(update(), nullptr);
  EXPECT_EQ(completed_, 1);
  ASSERT_NE(mesh_->get_mesh_node(), nullptr);
  EXPECT_EQ(parent_->count_triangles(), 2 * kSubdivisions * kSubdivisions);
}

TEST_F(TriangleMeshUpdateTest, UnchangedFrameReusesTheSurfaceButTessellatesAgain) {
  RenderTarget* first = update();
  std::shared_ptr<TriangleMeshNode> first_node = mesh_->get_mesh_node();
  EXPECT_EQ(update(), first);
  EXPECT_EQ(completed_, 1);
  // A new node even on an unchanged frame shows that tessellation runs on every update.
  EXPECT_NE(mesh_->get_mesh_node(), first_node);
}

struct ChangeCase {
  std::string name;
  std::function<void(TriangleMeshUpdateTest&, TSize2D<int>&, float&)> change;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class SurfaceChangeTest : public TriangleMeshUpdateTest,
                          public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SurfaceChangeTest, ReEvaluates) {
  TSize2D<int> layer{320, 240};
  float tolerance = 0.05f;
  RenderTarget* first = update(layer, tolerance);
  GetParam().change(*this, layer, tolerance);
  EXPECT_NE(update(layer, tolerance), first);
  // The change is remembered: the frame after it reuses the new surface.
  RenderTarget* second = mesh_->get_surface_textures().get();
  // NaN compares unequal even to itself, so a NaN tolerance is not expected to count as unchanged
  // on the next frame, and the reuse check is skipped for it.
  if (!std::isnan(tolerance)) {
    EXPECT_EQ(update(layer, tolerance), second);
  }
}

// The last argument names each instance after its case, for example
// Changes/SurfaceChangeTest.ReEvaluates/control_point.
INSTANTIATE_TEST_SUITE_P(
    Changes, SurfaceChangeTest,
    ::testing::Values(ChangeCase{"control_point",
                                 [](TriangleMeshUpdateTest& t, TSize2D<int>&, float&) {
                                   t.grid_.get_cell(1).handles[kCpPosition].z += 0.25f;
                                   // The knots were built from the grid, so the edit reaches them
                                   // only through update_control_net.
                                   t.knots_->update_control_net(t.grid_);
                                 }},
                      ChangeCase{"layer_width", [](TriangleMeshUpdateTest&, TSize2D<int>& layer,
                                                   float&) { layer.width = 321; }},
                      ChangeCase{"layer_height", [](TriangleMeshUpdateTest&, TSize2D<int>& layer,
                                                    float&) { layer.height = 200; }},
                      ChangeCase{"tolerance", [](TriangleMeshUpdateTest&, TSize2D<int>&,
                                                 float& tolerance) { tolerance = 0.06f; }},
                      ChangeCase{"tolerance_nan",
                                 [](TriangleMeshUpdateTest&, TSize2D<int>&, float& tolerance) {
                                   tolerance = std::numeric_limits<float>::quiet_NaN();
                                 }},
                      ChangeCase{"sample_count",
                                 [](TriangleMeshUpdateTest& t, TSize2D<int>&, float&) {
                                   t.mesh_->set_requested_sample_count(kSubdivisions + 1);
                                 }}),
    [](const auto& info) { return info.param.name; });

TEST_F(TriangleMeshUpdateTest, WireframeGoesFirstUnderTheSeparator) {
  update({320, 240}, 0.05f, true);
  std::vector<std::pair<std::string, int>> nodes;
  // accept hands over each node with its depth, starting at 0 here, so the list records both the
  // order of the nodes and how they nest.
  parent_->accept([&](ISGNode& node, int depth) { nodes.emplace_back(node.get_name(), depth); }, 0);
  const std::vector<std::pair<std::string, int>> expected = {
      {"PureParent", 0}, {"SeparatorNode", 1}, {"WireframeNode", 2}, {"TriangleMeshNode", 2}};
  EXPECT_EQ(nodes, expected);
  // The wireframe node adds nothing to the count, which stays the 200 of the solid mesh.
  EXPECT_EQ(parent_->count_triangles(), 2 * kSubdivisions * kSubdivisions);
}

TEST_F(TriangleMeshUpdateTest, MeshNodeCarriesTheBoundingSample) {
  update();
  std::vector<Point3d> points;
  mesh_->get_mesh_node()->collect_points(points);
  // 200 equals 2 * kSubdivisions * kSubdivisions, the triangle count checked above.
  EXPECT_EQ(points.size(), 200u);
}

}  // namespace
}  // namespace tolvek
