#pragma once
// Multisample antialiasing around the base renderer: the children draw into
// a pooled multisample buffer of the target's size, which is then resolved
// into the target.

#include "scene/renderer.h"

namespace tolvek {

class GlEngine;

class HWAARenderer : public CompositeRenderer {
 public:
  // A count of 0 still renders, through a single-sample buffer.
  HWAARenderer(GlEngine* engine, int sample_count) : engine_(engine), sample_count_(sample_count) {}

  void render(SceneGraph& scene, IAbort& abort,
              const std::shared_ptr<IVirtualCameraParameters>& camera, ILightCollection& lights,
              ShadowCasterCollection& shadows, int height_map,
              const MaterialShadingSettings& shading, IDeformationCollection& deformation,
              const TSize2D<int>& height_map_size, const DisplacementSettings& displacement,
              IRenderTarget& target) override;

 private:
  GlEngine* engine_;
  int sample_count_;
};

}  // namespace tolvek
