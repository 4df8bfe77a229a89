#pragma once

#include <memory>

#include "scene/material_interface.h"
#include "scene/parent_node.h"

namespace tolvek {

// Loads a material for its children.
class MaterialNode : public ParentNode {
 public:
  explicit MaterialNode(std::shared_ptr<IMaterial> material);

  void render() override;
  void collect_points(std::vector<Point3d>& points) const override {
    collect_children_points(points);
  }

 private:
  std::shared_ptr<IMaterial> material_;
};

// Plain white colour and the scene's own white material.
class WhiteMaterialNode : public MaterialNode {
 public:
  WhiteMaterialNode();

  void render() override;
  std::string get_name() const override { return "WhiteMaterialNode"; }
};

}  // namespace tolvek
