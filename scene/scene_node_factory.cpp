/*
 * Keeps a name-to-maker map in a function-local static and builds a node by calling the maker
 * registered under its name.
 */
#include "scene/scene_node_factory.h"

#include <stdexcept>
#include <utility>

void SceneNodeFactory::add_maker(const std::string& name, Maker maker) {
  // Adding a name a second time replaces the earlier maker.
  makers()[name] = std::move(maker);
}

std::shared_ptr<tolvek::ISGNode> SceneNodeFactory::create(const std::string& name) {
  const auto found = makers().find(name);
  if (found == makers().end())
    throw std::runtime_error("No maker registered to construct: " + name);
  return found->second();
}

std::map<std::string, SceneNodeFactory::Maker>& SceneNodeFactory::makers() {
  static std::map<std::string, Maker> registry;
  return registry;
}
