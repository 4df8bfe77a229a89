#pragma once

#include "scene/parent_node.h"

namespace tolvek {

// Groups children without touching any state.
class PureParent : public ParentNode {
 public:
  void render() override { render_children(); }
  std::string get_name() const override { return "PureParent"; }
  void collect_points(std::vector<Point3d>& points) const override {
    collect_children_points(points);
  }
};

}  // namespace tolvek
