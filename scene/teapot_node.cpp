/*
 * Draws the built-in teapot and supplies points around it for scene-wide fitting.
 */
#include "scene/teapot_node.h"

#include <GL/glew.h>

#include "engine/check_gl.h"
#include "engine/solid_teapot.h"

namespace tolvek {

void TeapotNode::render() {
  // The teapot's triangles face outwards clockwise.
  glFrontFace(GL_CW);
  draw_solid_teapot(1.0);
  // Restores the default winding so that later draws, children included, cull as usual.
  glFrontFace(GL_CCW);
  check_gl("teapot_node", __LINE__);
  render_children();
}

void TeapotNode::collect_points(std::vector<Point3d>& points) const {
  points.push_back({-1.0, -1.0, -1.0});
  points.push_back({-1.0, -1.0, 1.0});
  points.push_back({-1.0, 1.0, -1.0});
  points.push_back({1.0, 1.0, 1.0});
  points.push_back({1.0, -1.0, -1.0});
  points.push_back({1.0, -1.0, 1.0});
}

}  // namespace tolvek
