#pragma once
// The surface repeated as a row of copies around the layer's own placement
// (the master). Every copy shares one subtree, so the mesh is uploaded once;
// only a model matrix and an opacity differ per copy. The opacity travels in
// the alpha of the front ambient material colour, which the lit programs read.

#include <memory>
#include <vector>

#include "scene/generator_instancing_params.h"
#include "scene/modeling_transformation_node.h"
#include "scene/pure_parent.h"
#include "scene/sg_node.h"
#include "surface/modeling_transform.h"
#include "surface/point3d.h"

namespace tolvek {

// The instance numbers [first, last) of `count` instances in a distribution
// mode; number 0 is the master.
struct InstanceRange {
  int first;
  int last;
};
InstanceRange instance_range(int count, int distribution_mode);

class GeneratorInstancingNode : public ISGNode {
 public:
  // Draws every random value the copies need now, so the copies are fixed
  // from here on.
  GeneratorInstancingNode(std::shared_ptr<IGeneratorInstancingParams> parameters,
                          const ModelingTransform& layer_transform);

  // Into the shared subtree.
  void add_child(std::shared_ptr<ISGNode> child) override;
  void render() override;
  void accept(const SGNodeVisitor& visitor, int depth) override;
  std::string get_name() const override { return "GeneratorInstancingNode"; }
  int count_children() const override;
  // Copies hidden by their opacity still count.
  std::int64_t count_triangles() const override;
  // The master's points, then each copy's.
  void collect_points(std::vector<Point3d>& points) const override;

  const std::vector<double>& get_opacity_offsets() const { return opacity_offsets_; }

 private:
  void draw_entries();
  void make_copies();

  std::shared_ptr<IGeneratorInstancingParams> parameters_;
  std::vector<Point3d> offsets_;
  std::vector<Point3d> rotation_steps_;
  std::vector<Point3d> scale_factors_;
  ModelingTransform layer_transform_;
  std::shared_ptr<PureParent> shared_subtree_;
  std::shared_ptr<ModelingTransformationNode> master_;
  std::vector<std::shared_ptr<ModelingTransformationNode>> copies_;
  std::vector<double> opacity_offsets_;
};

}  // namespace tolvek
