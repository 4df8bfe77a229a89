/*
 * Wraps a captured triangle buffer as a scene node that draws it, counts its triangles and reports
 * fixed bounding points.
 */
#include "scene/triangle_mesh_node.h"

#include <utility>

#include "scene/draw_triangle_array.h"

TriangleMeshNode::TriangleMeshNode(std::shared_ptr<tolvek::PBO> vertices, int triangle_count,
                                   std::vector<Point3d> bounding_points)
    : vertices_(std::move(vertices)),
      triangle_count_(triangle_count),
      bounding_points_(std::move(bounding_points)) {}

void TriangleMeshNode::render() {
  // Own triangles first, then the children; vertices_ must be non-null.
  tolvek::draw_triangle_array(*vertices_, triangle_count_);
  render_children();
}

std::int64_t TriangleMeshNode::count_triangles() const {
  return triangle_count_ + ParentNode::count_triangles();
}

// Adds only this node's own points, not its children's.
void TriangleMeshNode::collect_points(std::vector<Point3d>& points) const {
  points.insert(points.end(), bounding_points_.begin(), bounding_points_.end());
}

std::shared_ptr<TriangleMeshNode> make_triangle_mesh_node(
    std::shared_ptr<tolvek::PBO> vertices, int triangle_count,
    const std::vector<Point3d>& bounding_points) {
  // The vector is copied here into the constructor's by-value parameter.
  return std::make_shared<TriangleMeshNode>(std::move(vertices), triangle_count, bounding_points);
}
