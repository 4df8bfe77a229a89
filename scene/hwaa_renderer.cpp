/*
 * Renders the scene through CompositeRenderer into a buffer acquired from the engine at the
 * target's size, with this renderer's sample count and the target's bit depth. It then blits that
 * buffer into the target.
 */
#include "scene/hwaa_renderer.h"

#include "engine/fast_blit.h"
#include "engine/gl_engine.h"

namespace tolvek {

void HWAARenderer::render(SceneGraph& scene, IAbort& abort,
                          const std::shared_ptr<IVirtualCameraParameters>& camera,
                          ILightCollection& lights, ShadowCasterCollection& shadows, int height_map,
                          const MaterialShadingSettings& shading,
                          IDeformationCollection& deformation, const TSize2D<int>& height_map_size,
                          const DisplacementSettings& displacement, IRenderTarget& target) {
  std::shared_ptr<RenderBuffer> buffer = engine_->acquire_render_buffer(
      target.get_width(), target.get_height(), sample_count_, target.get_bit_depth());
  CompositeRenderer::render(scene, abort, camera, lights, shadows, height_map, shading, deformation,
                            height_map_size, displacement, *buffer);
  // The blit that resolves the samples is reported as its own stage, after the stages of the
  // children's render.
  fast_blit(*buffer, target);
  stage_done("multisample resolve");
}

}  // namespace tolvek
