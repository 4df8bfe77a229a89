/*
 * Declares the node for a tessellated surface and its factory; the node holds a share of the
 * vertex buffer, keeping it alive as long as the node.
 */
#pragma once
// The tessellated surface: triangles in a buffer of mesh vertices.

#include <memory>
#include <vector>

#include "scene/parent_node.h"

namespace tolvek {
class PBO;
}

class TriangleMeshNode : public tolvek::ParentNode {
 public:
  TriangleMeshNode(std::shared_ptr<tolvek::PBO> vertices, int triangle_count,
                   std::vector<Point3d> bounding_points);

  void render() override;
  std::string get_name() const override { return "TriangleMeshNode"; }
  std::int64_t count_triangles() const override;
  void collect_points(std::vector<Point3d>& points) const override;

 private:
  std::shared_ptr<tolvek::PBO> vertices_;
  // Triangles drawn from the buffer; this node's own part of count_triangles.
  int triangle_count_;
  std::vector<Point3d> bounding_points_;
};

// The bounding points are copied.
std::shared_ptr<TriangleMeshNode> make_triangle_mesh_node(
    std::shared_ptr<tolvek::PBO> vertices, int triangle_count,
    const std::vector<Point3d>& bounding_points);
