#pragma once
// The process-wide registry of node makers, filled while the library loads
// and only read afterwards.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "scene/sg_node.h"

class SceneNodeFactory {
 public:
  using Maker = std::function<std::shared_ptr<tolvek::ISGNode>()>;

  static void add_maker(const std::string& name, Maker maker);
  // Throws std::runtime_error "No maker registered to construct: <name>".
  static std::shared_ptr<tolvek::ISGNode> create(const std::string& name);

 private:
  // Made on first use, destroyed at unload.
  static std::map<std::string, Maker>& makers();
};
