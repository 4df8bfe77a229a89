/*
 * Multiplies the node's matrix onto the current modelview matrix, then renders the children;
 * nothing is pushed or popped here. Collected child points are mapped through the same matrix.
 */
#include "scene/modeling_transformation_node.h"

#include <GL/glew.h>

#include "engine/check_gl.h"

namespace tolvek {

void ModelingTransformationNode::render() {
  glMatrixMode(GL_MODELVIEW);
  glMultMatrixd(matrix_.m);
  check_gl("modeling_transformation_node", __LINE__);
  render_children();
}

void ModelingTransformationNode::collect_points(std::vector<Point3d>& points) const {
  std::vector<Point3d> children_points;
  collect_children_points(children_points);
  for (const Point3d& point : children_points) points.push_back(matrix_.transform_point(point));
}

}  // namespace tolvek
