/*
 * Runs one lit draw of the scene graph into a render target. It sets fixed state (culling, depth
 * test on, blend off), clears, binds the program with the height map on two units, sets every
 * Phong uniform and draws. Scope guards release the shadow-map unit and both height-map units on
 * every exit, including when the draw throws.
 */
#include "scene/lighting_pass.h"

#include <GL/glew.h>

#include "engine/check_gl.h"
#include "engine/guards.h"
#include "engine/texturing_program.h"
#include "scene/light_uniforms.h"
#include "scene/texture_units.h"

// Reports any GL error tagged with this file's name and the line number.
#define CHECK() check_gl("lighting_pass", __LINE__)

namespace tolvek {

void set_face_culling(bool cull_back_faces) {
  if (cull_back_faces) {
    // With back faces culled, two-sided vertex processing is switched off; the other branch turns
    // culling off and two-sided processing on.
    glDisable(GL_VERTEX_PROGRAM_TWO_SIDE);
    CHECK();
    glEnable(GL_CULL_FACE);
    CHECK();
    glCullFace(GL_BACK);
    CHECK();
  } else {
    glDisable(GL_CULL_FACE);
    CHECK();
    glEnable(GL_VERTEX_PROGRAM_TWO_SIDE);
    CHECK();
  }
}

void run_lighting_pass(TexturingProgram& program, bool cull_back_faces,
                       const LightingInputs& inputs, IRenderTarget& target) {
  target.bind();
  set_face_culling(cull_back_faces);
  glEnable(GL_DEPTH_TEST);
  CHECK();
  glDisable(GL_BLEND);
  CHECK();
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  CHECK();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  CHECK();
  // Unbinds the program and the shadow maps, also when the draw fails.
  const GlPassBindingsGuard bindings({{GL_TEXTURE_2D_ARRAY, kShadowMapUnit}});
  program.bind();
  // The same height map is bound on two units under two sampler names, "height_map" and
  // "vheight_map".
  TextureBindingGuard height_map(program, GL_TEXTURE_2D, "height_map", inputs.height_map,
                                 kHeightMapUnit);
  TextureBindingGuard vertex_height_map(program, GL_TEXTURE_2D, "vheight_map", inputs.height_map,
                                        kVertexHeightMapUnit);
  set_phong_uniforms(program, inputs.lights, inputs.shadows, inputs.shading, inputs.deformation,
                     inputs.height_map_size, inputs.displacement);
  inputs.scene.draw_textured(program, inputs.camera);
  program.unbind();
}

}  // namespace tolvek
