#pragma once

#include "scene/parent_node.h"

namespace tolvek {

// The square −1..1 in the plane z = 0, textured with the image upright.
class QuadNode : public ParentNode {
 public:
  void render() override;
  std::string get_name() const override { return "QuadNode"; }
  void collect_points(std::vector<Point3d>& points) const override;
};

}  // namespace tolvek
