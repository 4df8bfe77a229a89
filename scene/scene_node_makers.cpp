#include "scene/scene_node_makers.h"

#include "scene/material_node.h"
#include "scene/quad_node.h"
#include "scene/scene_node_factory.h"
#include "scene/teapot_node.h"
#include "scene/wireframe_node.h"

namespace tolvek {
namespace {

// Lives in the file of create_scene_node: a static library member is linked
// only when something refers to it, and whatever creates nodes by name does,
// so the makers are in place before the first command is served.
const bool kMakersRegistered = (register_scene_node_makers(), true);

}  // namespace

void register_scene_node_makers() {
  SceneNodeFactory::add_maker("white", [] { return std::make_shared<WhiteMaterialNode>(); });
  SceneNodeFactory::add_maker("quad", [] { return std::make_shared<QuadNode>(); });
  SceneNodeFactory::add_maker("teapot", [] { return std::make_shared<TeapotNode>(); });
  SceneNodeFactory::add_maker("wireframe", [] { return std::make_shared<WireframeNode>(); });
}

std::shared_ptr<ISGNode> create_scene_node(const std::string& name) {
  return SceneNodeFactory::create(name);
}

}  // namespace tolvek
