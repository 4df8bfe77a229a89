/*
 * Builds the renderer chain a frame draws with and hands it out from a pool kept in the engine.
 * make_base_renderer picks the base stage from the spec, and make_integration_renderer wraps it in
 * a single-view or multi-view stage. RendererAllocationProxy holds both and forwards render and
 * the stage observer to the integration stage, which reaches the base as its child.
 * acquire_renderer creates the pool on first use and asks it for a chain for the spec.
 */
#include "scene/renderer_chain.h"

#include "engine/gl_engine.h"
#include "engine/recycling_pool.h"
#include "scene/depth_renderer.h"
#include "scene/dual_peeling_oit_renderer.h"
#include "scene/hwaa_renderer.h"
#include "scene/phong_renderer.h"
#include "scene/view_integration_renderer.h"

namespace tolvek {
namespace {

using RendererPool = RecyclingPool<RendererSpec, RendererAllocationProxy>;

// Three chains kept, as many as the other pools keep descriptions.
constexpr int kChainKeys = 3;
constexpr int kFreeChainsPerKey = 1;

}  // namespace

// Depth mode is checked first, so a spec with both depth_mode and peel_layers gets the depth
// chain. Transparency uses the peeling adaptor without a multisample stage around it, and
// DepthRenderer gets true as its second argument only for shader_type 3.
std::shared_ptr<IRenderer> make_base_renderer(const RendererSpec& description) {
  if (description.depth_mode) {
    auto multisample =
        std::make_shared<HWAARenderer>(description.engine, description.multisample_count);
    multisample->add_child(
        std::make_shared<DepthRenderer>(description.bit_depth, description.shader_type == 3));
    return multisample;
  }
  if (description.peel_layers) {
    return std::make_shared<DualPeelingOITRendererAdaptor>(
        description.bit_depth, description.displacement, description.projective,
        description.shader_type, *description.peel_layers, description.engine);
  }
  auto multisample =
      std::make_shared<HWAARenderer>(description.engine, description.multisample_count);
  multisample->add_child(
      std::make_shared<PhongRenderer>(description.bit_depth, description.displacement,
                                      description.projective, description.shader_type));
  return multisample;
}

std::shared_ptr<IRenderer> make_integration_renderer(std::shared_ptr<IRenderer> base,
                                                     const RendererSpec& description) {
  std::shared_ptr<CompositeRenderer> integration;
  // With both counts positive, only the lens views are used. wants_views is true only when one
  // count is positive, so the count cast to unsigned is never negative.
  if (description.wants_views()) {
    ViewSampleSet samples;
    if (description.lens_views > 0)
      add_lens_samples(static_cast<unsigned>(description.lens_views), samples);
    else
      add_jitter_samples(static_cast<unsigned>(description.jitter_views), samples);
    integration = std::make_shared<MultiViewIntegrationRenderer>(samples, description.engine);
  } else {
    integration = std::make_shared<SingleViewIntegrationRenderer>(description.engine);
  }
  // The base is shared, not copied, so a rebuilt integration stage reuses the base and its
  // programs.
  integration->add_child(std::move(base));
  return integration;
}

// base_ is declared before integration_, so it is built first and already exists when the
// integration stage takes it.
RendererAllocationProxy::RendererAllocationProxy(const RendererSpec& description)
    : base_(make_base_renderer(description)),
      integration_(make_integration_renderer(base_, description)) {}

// Only the integration stage is replaced; base_ stays, and the old stage is released once nothing
// else holds it.
void RendererAllocationProxy::rebuild_integration(const RendererSpec& description) {
  integration_ = make_integration_renderer(base_, description);
}

void RendererAllocationProxy::render(SceneGraph& scene, IAbort& abort,
                                     const std::shared_ptr<IVirtualCameraParameters>& camera,
                                     ILightCollection& lights, ShadowCasterCollection& shadows,
                                     int height_map, const MaterialShadingSettings& shading,
                                     IDeformationCollection& deformation,
                                     const TSize2D<int>& height_map_size,
                                     const DisplacementSettings& displacement,
                                     IRenderTarget& target) {
  integration_->render(scene, abort, camera, lights, shadows, height_map, shading, deformation,
                       height_map_size, displacement, target);
}

// The proxy's own observer stays null. CompositeRenderer's version forwards the observer to every
// child, the base among them.
void RendererAllocationProxy::set_stage_observer(IFrameStageObserver* stages) {
  integration_->set_stage_observer(stages);
}

std::shared_ptr<RendererAllocationProxy> acquire_renderer(const RendererSpec& description) {
  // The slot is a type-erased pointer held by the engine; the static_cast below assumes that it
  // holds a RendererPool.
  std::shared_ptr<void>& slot = description.engine->renderer_pool_slot();
  if (!slot) slot = std::make_shared<RendererPool>(kChainKeys, kFreeChainsPerKey);
  return static_cast<RendererPool*>(slot.get())->acquire(description);
}

}  // namespace tolvek
