/*
 * MaterialNode loads its material through set_material, then renders its children under it.
 * WhiteMaterialNode first sets the current colour to opaque white, then does the same with the
 * white Material.
 */
#include "scene/material_node.h"

#include <GL/glew.h>

#include <utility>

#include "engine/check_gl.h"
#include "scene/material.h"
#include "scene/set_material.h"

namespace tolvek {

MaterialNode::MaterialNode(std::shared_ptr<IMaterial> material) : material_(std::move(material)) {}

void MaterialNode::render() {
  set_material(*material_);
  render_children();
}

WhiteMaterialNode::WhiteMaterialNode() : MaterialNode(std::make_shared<Material>()) {}

void WhiteMaterialNode::render() {
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  check_gl("material_node", __LINE__);
  MaterialNode::render();
}

}  // namespace tolvek
