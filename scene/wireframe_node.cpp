/*
 * Sets one-pixel outlines for both faces, then checks for a GL error.
 */
#include "scene/wireframe_node.h"

#include <GL/glew.h>

#include "engine/check_gl.h"

namespace tolvek {

void WireframeNode::render() {
  glLineWidth(1.0f);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  check_gl("wireframe_node", __LINE__);
}

}  // namespace tolvek
