/*
 * Draws the square as an immediate-mode quad followed by its children, and reports its four
 * corners as bounding points.
 */
#include "scene/quad_node.h"

#include <GL/glew.h>

#include "engine/check_gl.h"

namespace tolvek {
namespace {

struct QuadCorner {
  GLfloat x, y;
  GLfloat s, t;
};

// Texture rows run top down, so t = 0 is at the top edge.
constexpr QuadCorner kCorners[4] = {{-1.0f, -1.0f, 0.0f, 1.0f},
                                    {1.0f, -1.0f, 1.0f, 1.0f},
                                    {1.0f, 1.0f, 1.0f, 0.0f},
                                    {-1.0f, 1.0f, 0.0f, 0.0f}};

}  // namespace

void QuadNode::render() {
  glBegin(GL_QUADS);
  // One normal for all four corners, pointing along −z.
  glNormal3f(0.0f, 0.0f, -1.0f);
  for (const QuadCorner& corner : kCorners) {
    glTexCoord2f(corner.s, corner.t);
    glVertex3f(corner.x, corner.y, 0.0f);
  }
  glEnd();
  check_gl("quad_node", __LINE__);
  // Children are drawn after the quad and after the error check.
  render_children();
}

void QuadNode::collect_points(std::vector<Point3d>& points) const {
  // Only the quad's corners; the children's points are not collected.
  for (const QuadCorner& corner : kCorners) points.push_back({corner.x, corner.y, 0.0});
}

}  // namespace tolvek
