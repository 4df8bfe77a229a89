#pragma once

#include "scene/parent_node.h"

namespace tolvek {

// The solid teapot of size 1, a stand-in surface for trying out renderers.
class TeapotNode : public ParentNode {
 public:
  void render() override;
  std::string get_name() const override { return "TeapotNode"; }
  // Six corners of the cube −1..1 that encloses the pot.
  void collect_points(std::vector<Point3d>& points) const override;
};

}  // namespace tolvek
