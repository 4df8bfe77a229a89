#pragma once
// The nodes a scene can ask for by name.

#include <memory>
#include <string>

#include "scene/sg_node.h"

namespace tolvek {

// "white", "quad", "teapot" and "wireframe". Runs while the library loads.
void register_scene_node_makers();

// Throws std::runtime_error "No maker registered to construct: <name>".
std::shared_ptr<ISGNode> create_scene_node(const std::string& name);

}  // namespace tolvek
