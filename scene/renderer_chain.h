#pragma once
// A frame's renderer chain: an integration stage over a base renderer,
// pooled per RendererSpec by the engine's renderer pool. A chain handed out
// again keeps its base (and its compiled programs) and gets an integration
// stage for the current view counts.
//
//   integration (single view, or one view per jitter or lens sample)
//     base: depth mode        HWAARenderer > DepthRenderer
//           transparency      DualPeelingOITRendererAdaptor
//           otherwise         HWAARenderer > PhongRenderer

#include <memory>

#include "scene/renderer.h"
#include "scene/renderer_description.h"

namespace tolvek {

std::shared_ptr<IRenderer> make_base_renderer(const RendererSpec& description);
std::shared_ptr<IRenderer> make_integration_renderer(std::shared_ptr<IRenderer> base,
                                                     const RendererSpec& description);

class RendererAllocationProxy : public IRenderer {
 public:
  explicit RendererAllocationProxy(const RendererSpec& description);

  void rebuild_integration(const RendererSpec& description);

  void render(SceneGraph& scene, IAbort& abort,
              const std::shared_ptr<IVirtualCameraParameters>& camera, ILightCollection& lights,
              ShadowCasterCollection& shadows, int height_map,
              const MaterialShadingSettings& shading, IDeformationCollection& deformation,
              const TSize2D<int>& height_map_size, const DisplacementSettings& displacement,
              IRenderTarget& target) override;
  void set_stage_observer(IFrameStageObserver* stages) override;

  const std::shared_ptr<IRenderer>& get_base() const { return base_; }
  const std::shared_ptr<IRenderer>& get_integration() const { return integration_; }

 private:
  std::shared_ptr<IRenderer> base_;
  std::shared_ptr<IRenderer> integration_;
};

// A pooled chain for the description (whose engine must be set); render thread
// only. The pool lives in the engine and dies with it.
std::shared_ptr<RendererAllocationProxy> acquire_renderer(const RendererSpec& description);

}  // namespace tolvek
