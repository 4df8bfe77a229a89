/*
 * Renders one depth map per shadow source into the layers of a shadow-map array and gives lit
 * programs what they need to look them up. The constructor stores each source's
 * projection-times-view matrix and light size, then runs render_shadow_maps when there is at least
 * one source. apply later biases each matrix and uploads the matrices, light indices, sizes and
 * the array texture with depth comparison. ShadowPassEnd and the GL guards undo the pass's state
 * on every exit.
 */
#include "scene/shadow_caster_collection.h"

#include <GL/glew.h>

#include "engine/check_gl.h"
#include "engine/deformation_uniforms.h"
#include "engine/guards.h"
#include "engine/program.h"
#include "engine/program_uniforms.h"
#include "engine/texturing_program.h"
#include "scene/scene_graph.h"
#include "scene/shadow_map_camera.h"
#include "scene/texture_units.h"

namespace tolvek {
namespace {

#define CHECK() check_gl("shadow_caster_collection", __LINE__)

// Pushes each map's depths back so that a lit surface does not shadow
// itself; no other bias is applied at lookup.
constexpr GLfloat kOffsetFactor = 5.0f;
// Per glPolygonOffset, the factor scales with a polygon's depth slope and the units with the
// smallest resolvable depth step.
constexpr GLfloat kOffsetUnits = 4096.0f;

// The close of the pass, also when a draw fails: the next frame must not
// find the maps' framebuffer bound or its polygon offset on.
class ShadowPassEnd {
 public:
  ShadowPassEnd() = default;
  // Uses the non-throwing check: a throw from a destructor during unwinding would end the program.
  ~ShadowPassEnd() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glEnable(GL_TEXTURE_2D);
    check_gl_nothrow("shadow_caster_collection", __LINE__);
  }
  ShadowPassEnd(const ShadowPassEnd&) = delete;
  ShadowPassEnd& operator=(const ShadowPassEnd&) = delete;
};

// Clip space −1..1 to texture space 0..1.
Matrix4d bias_matrix() {
  // Column-major, as GL takes it: a diagonal of 0.5 and a translation of 0.5 give x/2 + 0.5, so −1
  // becomes 0 and 1 stays 1.
  Matrix4d b;
  b.m[0] = b.m[5] = b.m[10] = 0.5;
  b.m[12] = b.m[13] = b.m[14] = 0.5;
  b.m[15] = 1.0;
  return b;
}

}  // namespace

void render_shadow_maps(SceneGraph& scene, IProgram& depth_program,
                        const IShadowCasterParamsCollection& sources,
                        const IDeformationCollection& deformation, ShadowMapArray& maps) {
  // Destroyed in reverse order: the viewport is restored first, then ShadowPassEnd unbinds the
  // framebuffer, then the matrices are restored.
  GlMatrixGuard matrices;
  const ShadowPassEnd end;
  glEnable(GL_DEPTH_TEST);
  CHECK();
  glDisable(GL_BLEND);
  CHECK();
  glDisable(GL_CULL_FACE);
  CHECK();
  glEnable(GL_VERTEX_PROGRAM_TWO_SIDE);
  CHECK();
  glDisable(GL_TEXTURE_2D);
  CHECK();
  // Bound after end exists, so a failure from here on still rebinds framebuffer 0.
  maps.bind();
  const GlAttribGuard viewport(GL_VIEWPORT_BIT);
  // The maps are square, and the viewport covers one whole layer; a 2048 map gets 0, 0, 2048,
  // 2048.
  glViewport(0, 0, maps.get_map_size(), maps.get_map_size());
  CHECK();
  glPolygonOffset(kOffsetFactor, kOffsetUnits);
  CHECK();
  glEnable(GL_POLYGON_OFFSET_FILL);
  CHECK();
  depth_program.bind();
  set_deformation_uniforms(deformation, depth_program);
  for (int i = 0; i < sources.count_sources(); ++i) {
    // Layer i holds source i. The to-light matrices follow the same order, so a shader can index
    // both by i.
    ShadowMapCamera camera(sources.get_view_matrix(i), sources.get_projection_matrix(i));
    maps.attach_layer(i);
    // Cleared after attach_layer, so only this layer's depth is reset.
    glClear(GL_DEPTH_BUFFER_BIT);
    CHECK();
    // draw loads this source's projection and view, so the GL matrices change for each source.
    scene.draw(depth_program, camera);
  }
}

ShadowCasterCollection::ShadowCasterCollection(SceneGraph& scene, IProgram& depth_program,
                                               const IShadowCasterParamsCollection& sources,
                                               const IDeformationCollection& deformation,
                                               std::shared_ptr<ShadowMapArray> maps)
    : count_(sources.count_sources()),
      maps_(std::move(maps)),
      light_indices_(sources.get_light_indices()) {
  for (int i = 0; i < count_; ++i) {
    Matrix4d to_light;
    // Projection × view, so a world point goes through the view first; two sources give two
    // matrices in source order.
    sources.get_projection_matrix(i).multiply(sources.get_view_matrix(i), to_light);
    to_light_.push_back(to_light);
  }
  for (double value : sources.get_source_values()) {
    // Follows the sources' value list, not count_, and is stored as float for a float array
    // uniform.
    light_sizes_.push_back(static_cast<float>(value / 1000.0));
  }
  // maps_ is dereferenced only when there is a source; with none, the array is not touched.
  if (count_ > 0) render_shadow_maps(scene, depth_program, sources, deformation, *maps_);
}

void ShadowCasterCollection::apply(TexturingProgram& program) const {
  // Set for zero sources too.
  set_int_uniform_if_present(program, "active_shadow_caster_count", count_);
  if (count_ > 0) {
    if (program.has_uniform("to_light_transform")) {
      const Matrix4d bias = bias_matrix();
      std::vector<double> matrices;
      for (const Matrix4d& to_light : to_light_) {
        Matrix4d biased;
        // bias × to_light takes a world point straight to 0..1 texture coordinates and depth.
        bias.multiply(to_light, biased);
        // Packed back to back, 16 doubles per matrix; three sources give 48 values.
        matrices.insert(matrices.end(), biased.m, biased.m + 16);
      }
      program.get_uniform("to_light_transform")->set_matrix4d_array(count_, false, matrices.data());
    }
    set_int_array_if_present(program, "shadow_caster_to_light_lut", light_indices_);
    set_float_array_if_present(program, "shadow_caster_light_size_uv", light_sizes_);
    program.bind_texture(GL_TEXTURE_2D_ARRAY, "stex", maps_->get_texture(), kShadowMapUnit);
  } else {
    // With no source, texture 0 is bound to the unit, so no earlier frame's array stays bound
    // there.
    program.bind_texture(GL_TEXTURE_2D_ARRAY, "stex", 0, kShadowMapUnit);
  }
  // The compare mode applies to whatever is bound to the unit: with sources, lookups into the
  // array return a GL_LEQUAL depth comparison. Unit 0 is made active again afterwards.
  glActiveTexture(GL_TEXTURE0 + kShadowMapUnit);
  CHECK();
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
  CHECK();
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  CHECK();
  glActiveTexture(GL_TEXTURE0);
  CHECK();
}

}  // namespace tolvek
