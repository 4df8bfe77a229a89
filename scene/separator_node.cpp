/*
 * Draws a separator's children between saved and restored GL matrices and attributes.
 */
#include "scene/separator_node.h"

#include "engine/guards.h"

namespace tolvek {

void SeparatorNode::render() {
  GlMatrixGuard matrices;
  GlAttribGuard attributes;
  render_children();
}

}  // namespace tolvek
