/*
 * Draws the scene in one lighting pass with a Phong program chosen at construction, then draws the
 * deformation box with a flat vertex-colour program; nothing is drawn when abort is already set.
 */
#include "scene/phong_renderer.h"

#include "core/abort.h"
#include "engine/deformation_box.h"
#include "scene/lighting_pass.h"

namespace tolvek {

// Both programs are built once here and reused by every render call.
PhongRenderer::PhongRenderer(int bit_depth, bool displacement, bool projective, int shader_type)
    : program_(make_phong_shader(bit_depth, displacement, projective, shader_type)),
      flat_program_(std::make_shared<VertexColorFlatShadingProgram>(bit_depth)),
      cull_back_faces_(shader_type == 3) {}

void PhongRenderer::render(SceneGraph& scene, IAbort& abort,
                           const std::shared_ptr<IVirtualCameraParameters>& camera,
                           ILightCollection& lights, ShadowCasterCollection& shadows,
                           int height_map, const MaterialShadingSettings& shading,
                           IDeformationCollection& deformation, const TSize2D<int>& height_map_size,
                           const DisplacementSettings& displacement, IRenderTarget& target) {
  if (abort.is_aborted()) return;
  // The height map arrives as int and is handed to the pass as unsigned, together with the other
  // inputs.
  run_lighting_pass(*program_, cull_back_faces_,
                    {scene, *camera, lights, shadows, static_cast<unsigned int>(height_map),
                     height_map_size, shading, deformation, displacement},
                    target);
  draw_deformation_box(deformation, camera->get_view_matrix(), camera->get_inverse_view_matrix(),
                       *flat_program_);
  // Reached only when abort was clear on entry.
  stage_done("lighting passes");
}

}  // namespace tolvek
