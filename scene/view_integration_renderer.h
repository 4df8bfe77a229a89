#pragma once
// The outermost stage of a chain: renders its base renderer once, or once
// per view sample through a moved copy of the camera, and copies the image
// (or the average of the views) into the output in the host's format.

#include <vector>

#include "scene/renderer.h"
#include "scene/view_samples.h"

namespace tolvek {

class GlEngine;

class SingleViewIntegrationRenderer : public CompositeRenderer {
 public:
  explicit SingleViewIntegrationRenderer(GlEngine* engine) : engine_(engine) {}

  void render(SceneGraph& scene, IAbort& abort,
              const std::shared_ptr<IVirtualCameraParameters>& camera, ILightCollection& lights,
              ShadowCasterCollection& shadows, int height_map,
              const MaterialShadingSettings& shading, IDeformationCollection& deformation,
              const TSize2D<int>& height_map_size, const DisplacementSettings& displacement,
              IRenderTarget& target) override;

 private:
  GlEngine* engine_;
};

class MultiViewIntegrationRenderer : public CompositeRenderer {
 public:
  MultiViewIntegrationRenderer(const ViewSampleSet& samples, GlEngine* engine)
      : samples_(samples.begin(), samples.end()), engine_(engine) {}

  // Progress is reported after every view as v of n + 1.
  void render(SceneGraph& scene, IAbort& abort,
              const std::shared_ptr<IVirtualCameraParameters>& camera, ILightCollection& lights,
              ShadowCasterCollection& shadows, int height_map,
              const MaterialShadingSettings& shading, IDeformationCollection& deformation,
              const TSize2D<int>& height_map_size, const DisplacementSettings& displacement,
              IRenderTarget& target) override;

  const std::vector<ViewSample>& get_samples() const { return samples_; }

 private:
  std::vector<ViewSample> samples_;
  GlEngine* engine_;
};

}  // namespace tolvek
