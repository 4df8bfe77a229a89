#pragma once
// The generator's settings read from the effect's "Generator" group once per
// frame. The group has the same layout in every deliverable; only where it
// starts differs, so it is read from the index of its first parameter,
// "Instances".
#include "scene/generator_instancing_params.h"
#include "sdk/pf_params.h"
#include "surface/random_number_generator.h"

namespace tolvek {

class AEGeneratorInstancingParams : public IGeneratorInstancingParams {
 public:
  // The random vectors take their generators from the master in the order
  // offset, rotation, scale, one draw each, and only those randomized: so a
  // seed reproduces the same instances.
  AEGeneratorInstancingParams(PF_ParamDef* const params[], int first);

  std::int32_t count_instances() const override { return instance_count_; }
  std::int32_t get_distribution_mode() const override { return distribution_mode_; }
  RandomizedVector3 get_offset_distribution() const override { return offset_; }
  Point3d get_spiral_rotation() const override { return spiral_rotation_; }
  RandomizedVector3 get_rotation_distribution() const override { return rotation_; }
  Point3d get_uniform_scale() const override { return uniform_scale_; }
  RandomizedVector3 get_scale_distribution() const override { return scale_; }
  double get_opacity_step() const override { return opacity_step_; }

 private:
  std::int32_t instance_count_;
  double opacity_step_;
  std::int32_t distribution_mode_;
  RandomNumberGenerator master_;
  RandomizedVector3 offset_;
  Point3d spiral_rotation_;
  RandomizedVector3 rotation_;
  Point3d uniform_scale_;
  RandomizedVector3 scale_;
};

}  // namespace tolvek
