#pragma once

#include "scene/parent_node.h"
#include "surface/matrix4d.h"

namespace tolvek {

// Applies a model transform to its children (row vectors, translation in the
// last row, which is GL's column-major layout of the same transform).
class ModelingTransformationNode : public ParentNode {
 public:
  explicit ModelingTransformationNode(const Matrix4d& matrix) : matrix_(matrix) {}

  void render() override;
  std::string get_name() const override { return "ModelingTransformationNode"; }
  void collect_points(std::vector<Point3d>& points) const override;

 private:
  Matrix4d matrix_;
};

}  // namespace tolvek
