#pragma once

#include "scene/parent_node.h"

namespace tolvek {

// Draws its children inside saved matrices and attributes, so nothing they
// change reaches the nodes after it, even when a child fails.
class SeparatorNode : public ParentNode {
 public:
  void render() override;
  std::string get_name() const override { return "SeparatorNode"; }
  void collect_points(std::vector<Point3d>& points) const override {
    collect_children_points(points);
  }
};

}  // namespace tolvek
