/*
 * Renders a chain through its base CompositeRenderer and copies the result into the host target.
 * The single view renders once into a temporary target of the output's size and bit depth;
 * multiple views render into the output itself, add each image with equal weight to an
 * accumulation buffer and copy the average back.
 */
#include "scene/view_integration_renderer.h"

#include "core/abort.h"
#include "engine/gl_engine.h"
#include "scene/conditional_copy_render_target.h"
#include "scene/copy_pass.h"

namespace tolvek {

void SingleViewIntegrationRenderer::render(
    SceneGraph& scene, IAbort& abort, const std::shared_ptr<IVirtualCameraParameters>& camera,
    ILightCollection& lights, ShadowCasterCollection& shadows, int height_map,
    const MaterialShadingSettings& shading, IDeformationCollection& deformation,
    const TSize2D<int>& height_map_size, const DisplacementSettings& displacement,
    IRenderTarget& target) {
  // Two progress steps: the render, then the copy.
  abort.report_progress(1, 2);
  std::shared_ptr<RenderTarget> temporary = engine_->acquire_render_target(
      static_cast<int>(target.get_width()), static_cast<int>(target.get_height()), 1,
      target.get_bit_depth(), false, 0, 1);
  CompositeRenderer::render(scene, abort, camera, lights, shadows, height_map, shading, deformation,
                            height_map_size, displacement, *temporary);
  abort.report_progress(2, 2);
  copy_pass(*temporary, target, *engine_->get_copy_program(target.get_bit_depth()));
  stage_done("integration");
}

void MultiViewIntegrationRenderer::render(SceneGraph& scene, IAbort& abort,
                                          const std::shared_ptr<IVirtualCameraParameters>& camera,
                                          ILightCollection& lights, ShadowCasterCollection& shadows,
                                          int height_map, const MaterialShadingSettings& shading,
                                          IDeformationCollection& deformation,
                                          const TSize2D<int>& height_map_size,
                                          const DisplacementSettings& displacement,
                                          IRenderTarget& target) {
  if (abort.is_aborted()) return;
  std::shared_ptr<AccumulationBuffer> accumulation =
      engine_->acquire_accumulation_buffer(target.get_width(), target.get_height());
  accumulation->clear();
  ConditionalCopyRenderTarget visitor(engine_);
  const int n = static_cast<int>(samples_.size());
  // Equal weights average the views: 4 samples add 0.25 each. With no samples the loop never runs
  // and the cleared buffer is copied out.
  const double weight = 1.0 / n;
  int v = 0;
  for (const ViewSample& sample : samples_) {
    // A fresh copy each time, so that offsets never add up.
    std::shared_ptr<IVirtualCameraParameters> view = camera->clone();
    if (sample.lens) {
      // Lens samples are scaled by the camera's blur level; jitter samples are used as given.
      const double blur = view->get_blur_level();
      view->add_lens_offset(blur * sample.x, blur * sample.y);
    } else {
      view->add_pixel_jitter(sample.x, sample.y);
    }
    CompositeRenderer::render(scene, abort, view, lights, shadows, height_map, shading, deformation,
                              height_map_size, displacement, target);
    // The output is rendered into directly, then read back through the visitor into the
    // accumulation.
    target.accept(visitor);
    accumulation->accumulate(*visitor.get_result(), weight);
    stage_done("integration");
    // The last of the n + 1 steps is left for the final copy: with 4 views progress goes 1/5 to
    // 4/5.
    abort.report_progress(++v, n + 1);
    visitor.release();
  }
  // A view render may stop on abort; the average is then not copied.
  if (abort.is_aborted()) return;
  copy_pass(*accumulation->get_target(), target,
            *engine_->get_copy_program(target.get_bit_depth()));
  stage_done("integration");
}

}  // namespace tolvek
