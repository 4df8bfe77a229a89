/*
 * Renders the scene into the target with the depth-only program, as the first stage of a chain. It
 * clears colour and depth, enables depth testing without blending, binds the height map to both
 * height units and sets the deformation uniforms before drawing. Lights, shadows, shading and
 * displacement settings are accepted but not read.
 */
#include "scene/depth_renderer.h"

#include <GL/glew.h>

#include "core/abort.h"
#include "engine/check_gl.h"
#include "engine/deformation_uniforms.h"
#include "engine/guards.h"
#include "scene/lighting_pass.h"
#include "scene/texture_units.h"

#define CHECK() check_gl("depth_renderer", __LINE__)

namespace tolvek {

DepthRenderer::DepthRenderer(int bit_depth, bool cull_back_faces)
    : program_(std::make_shared<DepthOnlyProgram>(bit_depth)), cull_back_faces_(cull_back_faces) {}

void DepthRenderer::render(SceneGraph& scene, IAbort& abort,
                           const std::shared_ptr<IVirtualCameraParameters>& camera,
                           ILightCollection&, ShadowCasterCollection&, int height_map,
                           const MaterialShadingSettings&, IDeformationCollection& deformation,
                           const TSize2D<int>&, const DisplacementSettings&,
                           IRenderTarget& target) {
  // An aborted render returns before binding, so the target keeps its previous contents.
  if (abort.is_aborted()) return;
  target.bind();
  set_face_culling(cull_back_faces_);
  glEnable(GL_DEPTH_TEST);
  CHECK();
  glDisable(GL_BLEND);
  CHECK();
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  CHECK();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  CHECK();
  {
    // Unbinds the program, also when the draw fails.
    const GlPassBindingsGuard bindings({});
    program_->bind();
    // One texture name feeds both samplers. The guards empty both units on exit, also when the
    // draw throws.
    const auto name = static_cast<unsigned int>(height_map);
    TextureBindingGuard height(*program_, GL_TEXTURE_2D, "height_map", name, kHeightMapUnit);
    TextureBindingGuard vertex_height(*program_, GL_TEXTURE_2D, "vheight_map", name,
                                      kVertexHeightMapUnit);
    set_deformation_uniforms(deformation, *program_);
    scene.draw_textured(*program_, *camera);
    program_->unbind();
  }
  stage_done("depth pass");
}

}  // namespace tolvek
