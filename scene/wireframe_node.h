#pragma once

#include "scene/parent_node.h"

namespace tolvek {

// Switches polygons to outlines for the nodes drawn after it, up to the
// enclosing separator. Changes state only: its own children are not drawn.
class WireframeNode : public ParentNode {
 public:
  void render() override;
  std::string get_name() const override { return "WireframeNode"; }
  void collect_points(std::vector<Point3d>& points) const override {
    collect_children_points(points);
  }
};

}  // namespace tolvek
