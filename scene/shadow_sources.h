#pragma once
// The shadow sources of one frame: every light whose shadow density is above
// zero becomes one source (six for a point light close to the scene), each a
// view and a projection framing the scene's bounding sphere from the light,
// at most 12 in light order.

#include <array>
#include <vector>

#include "scene/light_collection_interface.h"
#include "surface/matrix4d.h"

namespace tolvek {

class SceneGraph;

constexpr int kMaxShadowSources = 12;

class IShadowCasterParamsCollection {
 public:
  virtual ~IShadowCasterParamsCollection() = default;
  virtual int count_sources() const = 0;
  virtual const Matrix4d& get_view_matrix(int i) const = 0;
  virtual const Matrix4d& get_projection_matrix(int i) const = 0;
  // The lights' shadow diffusion, one per source.
  virtual std::vector<double> get_source_values() const = 0;
  // The position of each source's light in the collection.
  virtual std::vector<int> get_light_indices() const = 0;
};

using ShadowMatrices = std::array<Matrix4d, kMaxShadowSources>;

// Fills the first slots of the arrays and both vectors; returns the count.
// A shadowing ambient light takes a slot with identity matrices: no rule
// frames it, and its slot is never read for lighting.
int build_shadow_sources(const SceneGraph& scene, const ILightCollection& lights,
                         ShadowMatrices& views, ShadowMatrices& projections,
                         std::vector<int>& light_indices, std::vector<double>& source_values);

class ShadowCasterParamsCollection final : public IShadowCasterParamsCollection {
 public:
  ShadowCasterParamsCollection(const SceneGraph& scene, const ILightCollection& lights);
  ShadowCasterParamsCollection(const ShadowCasterParamsCollection&) = delete;
  ShadowCasterParamsCollection& operator=(const ShadowCasterParamsCollection&) = delete;

  int count_sources() const override { return count_; }
  const Matrix4d& get_view_matrix(int i) const override { return views_.at(i); }
  const Matrix4d& get_projection_matrix(int i) const override { return projections_.at(i); }
  std::vector<double> get_source_values() const override { return source_values_; }
  std::vector<int> get_light_indices() const override { return light_indices_; }

 private:
  ShadowMatrices views_;
  ShadowMatrices projections_;
  std::vector<int> light_indices_;
  std::vector<double> source_values_;
  int count_ = 0;
};

}  // namespace tolvek
