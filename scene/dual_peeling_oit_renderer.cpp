/*
 * Implements dual depth peeling. An initialisation pass writes each pixel's depth range with MAX
 * blending. Each loop pass then peels against the previous pass's depth and front textures into
 * one of two ping-pong attachment sets, and blends its back layer into a single back blender. A
 * final pass composes the last front blender with the back blender into the target. The adaptor
 * fetches buffers sized to the target from the engine and records how many passes ran.
 */
#include "scene/dual_peeling_oit_renderer.h"

#include <algorithm>
#include <optional>

#include "core/abort.h"
#include "engine/check_gl.h"
#include "engine/deformation_box.h"
#include "engine/deformation_uniforms.h"
#include "engine/dual_peeling_render_buffers.h"
#include "engine/gl_engine.h"
#include "engine/guards.h"
#include "engine/program_uniforms.h"
#include "scene/light_uniforms.h"
#include "scene/lighting_pass.h"
#include "scene/texture_units.h"
#include "scene/unit_square.h"

namespace tolvek {
namespace {

#define CHECK() check_gl("dual_peeling_oit_renderer", __LINE__)

// Seven attachments: a depth, front and back-temp triple per side (0 to 2 for side 0, 3 to 5 for
// side 1), then the back blender at 6. draw_to selects a contiguous run of them.
constexpr GLenum kAttachments[DualPeelingRenderBuffers::kPeelingAttachmentCount] = {
    GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_COLOR_ATTACHMENT2_EXT,
    GL_COLOR_ATTACHMENT3_EXT, GL_COLOR_ATTACHMENT4_EXT, GL_COLOR_ATTACHMENT5_EXT,
    GL_COLOR_ATTACHMENT6_EXT,
};
constexpr int kBackBlenderAttachment = 6;
// Below every depth, so that MAX blending keeps whatever is drawn.
constexpr float kEmptyDepth = -30000.0f;

void draw_to(int first, int count) {
  glDrawBuffers(count, kAttachments + first);
  CHECK();
}

// Blue and alpha are always cleared to 0. Depth attachments get the empty value in red and green.
void clear_to(float r, float g) {
  glClearColor(r, g, 0.0f, 0.0f);
  CHECK();
  glClear(GL_COLOR_BUFFER_BIT);
  CHECK();
}

// For side 1: attachments 4 and 5 are cleared to transparent black, then 3 to the empty depth.
// Attachment 3 is left as the only draw buffer.
void clear_side(int side) {
  draw_to(3 * side + 1, 2);
  clear_to(0.0f, 0.0f);
  draw_to(3 * side, 1);
  clear_to(kEmptyDepth, kEmptyDepth);
}

// However the passes end: a failed one must not leave MAX blending on for
// the next frame's accumulation to average with.
class BlendingEnd {
 public:
  BlendingEnd() = default;
  ~BlendingEnd() {
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_BLEND);
    // A destructor may run during unwinding, so errors are checked without throwing.
    check_gl_nothrow("dual_peeling_oit_renderer", __LINE__);
  }
  BlendingEnd(const BlendingEnd&) = delete;
  BlendingEnd& operator=(const BlendingEnd&) = delete;
};

void bind_rectangle(TexturingProgram& program, const char* sampler, GLuint texture, int unit) {
  program.bind_texture(GL_TEXTURE_RECTANGLE_ARB, sampler, texture, unit);
}

// Ends with unit 0 active, so later binds that name no unit land on 0.
void unbind_units(std::initializer_list<std::pair<GLenum, int>> units) {
  for (const auto& [target, unit] : units) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    CHECK();
    glBindTexture(target, 0);
    CHECK();
  }
  glActiveTexture(GL_TEXTURE0);
  CHECK();
}

}  // namespace

// The caller owns the returned list. The renderer deletes its own in the destructor.
GLuint make_fullscreen_quad_list() {
  const GLuint list = glGenLists(1);
  CHECK();
  glNewList(list, GL_COMPILE);
  draw_unit_square();
  glEndList();
  CHECK();
  return list;
}

void set_peel_init_uniforms(TexturingProgram& program, const DisplacementSettings& displacement,
                            IDeformationCollection& deformation) {
  set_deformation_uniforms(deformation, program);
  set_float_uniform_if_present(program, "disp_map_scale", displacement.scale);
  // The bias is always 0, whatever the displacement settings hold.
  set_float_uniform_if_present(program, "disp_map_bias", 0.0f);
  set_int_uniform_if_present(program, "disp_map_channel", displacement.channel);
  set_int_uniform_if_present(program, "disp_map_premultiply", displacement.premultiply ? 1 : 0);
  set_int_uniform_if_present(program, "disp_map_use_alpha_as_mask",
                             displacement.use_alpha_as_mask ? 1 : 0);
  set_float_uniform_if_present(program, "lod_bias", displacement.lod_bias);
}

DualPeelingOITRenderer::DualPeelingOITRenderer(int bit_depth, bool displacement, bool projective,
                                               int shader_type)
    : init_program_(std::make_shared<DualPeelingInitProgram>(bit_depth, projective)),
      box_init_program_(std::make_shared<DualPeelingInitProgram>(bit_depth)),
      peel_program_(std::make_shared<DualPeelingPeelProgram>(bit_depth, displacement, projective,
                                                             shader_type)),
      box_peel_program_(std::make_shared<DualPeelingPeelProgram>(bit_depth)),
      final_program_(bit_depth),
      cull_back_faces_(shader_type == 3) {
  // Needs a current GL context; the list and the query live as long as the renderer.
  quad_list_ = make_fullscreen_quad_list();
  glGenQueries(1, &query_);
  CHECK();
}

DualPeelingOITRenderer::~DualPeelingOITRenderer() {
  glDeleteQueries(1, &query_);
  glDeleteLists(quad_list_, 1);
  TOLVEK_CHECK_GL_NOTHROW();
}

void DualPeelingOITRenderer::initialise_depth(SceneGraph& scene, IVirtualCameraParameters& camera,
                                              int height_map, IDeformationCollection& deformation,
                                              const DisplacementSettings& displacement) {
  draw_to(1, 2);
  clear_to(0.0f, 0.0f);
  draw_to(0, 1);
  clear_to(kEmptyDepth, kEmptyDepth);
  // Blending is enabled by render. MAX keeps, per channel, the largest value any fragment wrote
  // over the empty depth just cleared.
  glBlendEquationEXT(GL_MAX_EXT);
  CHECK();
  init_program_->bind();
  const auto name = static_cast<GLuint>(height_map);
  // Both samplers read the same height map from unit 0, which is emptied at the end.
  init_program_->bind_texture(GL_TEXTURE_2D, "height_map", name, 0);
  init_program_->bind_texture(GL_TEXTURE_2D, "vheight_map", name, 0);
  set_peel_init_uniforms(*init_program_, displacement, deformation);
  scene.draw_textured(*init_program_, camera);
  init_program_->unbind();
  glUseProgram(0);
  CHECK();
  // The box goes into the same attachments, so its depth range joins the surface's.
  draw_deformation_box(deformation, camera.get_view_matrix(), camera.get_inverse_view_matrix(),
                       *box_init_program_);
  glUseProgram(0);
  CHECK();
  unbind_units({{GL_TEXTURE_2D, 0}});
}

int DualPeelingOITRenderer::render(
    SceneGraph& scene, IAbort& abort, const std::shared_ptr<IVirtualCameraParameters>& camera,
    ILightCollection& lights, ShadowCasterCollection& shadows, int height_map,
    const MaterialShadingSettings& shading, IDeformationCollection& deformation,
    const TSize2D<int>& height_map_size, const DisplacementSettings& displacement,
    DualPeelingRenderBuffers& buffers, IRenderTarget& target, int layers) {
  // Lists every unit the passes bind, so each is emptied on exit even if a pass throws.
  const GlPassBindingsGuard bindings({{GL_TEXTURE_2D, 0},
                                      {GL_TEXTURE_RECTANGLE_ARB, 0},
                                      {GL_TEXTURE_RECTANGLE_ARB, 1},
                                      {GL_TEXTURE_2D, kHeightMapUnit},
                                      {GL_TEXTURE_2D, kVertexHeightMapUnit},
                                      {GL_TEXTURE_2D_ARRAY, kShadowMapUnit},
                                      {GL_TEXTURE_RECTANGLE_ARB, kPeelDepthUnit},
                                      {GL_TEXTURE_RECTANGLE_ARB, kPeelFrontUnit}});
  // Declared after the bindings guard and so destroyed first: blending is reset before the units
  // are emptied.
  const BlendingEnd blending;
  set_face_culling(cull_back_faces_);
  // With the depth test off, every fragment reaches the blending; layer order comes from the peel
  // textures.
  glDisable(GL_DEPTH_TEST);
  CHECK();
  glEnable(GL_BLEND);
  CHECK();
  buffers.bind();
  initialise_depth(scene, *camera, height_map, deformation, displacement);
  // The back blender is cleared once and gathers back layers across all passes.
  draw_to(kBackBlenderAttachment, 1);
  clear_to(0.0f, 0.0f);

  const bool adaptive = layers == kAdaptive;
  // With layers 4, passes 1, 2 and 3 run. Any value below 2 still runs one pass. Adaptive mode
  // runs at most 49.
  const int limit = adaptive ? kPassLimit : std::max(layers, 2);
  const auto name = static_cast<GLuint>(height_map);
  int cur = 0;
  int passes = 0;
  for (int i = 1; i < kPassLimit && (adaptive || i < limit); ++i) {
    abort.poll();
    // Pass 1 writes side 1 and reads side 0, which initialise_depth filled. After that the sides
    // alternate.
    cur = i % 2;
    const int prev = 1 - cur;
    clear_side(cur);
    draw_to(3 * cur, 3);
    // Set again because the previous pass ended with FUNC_ADD.
    glBlendEquationEXT(GL_MAX_EXT);
    CHECK();

    peel_program_->bind();
    bind_rectangle(*peel_program_, "DepthBlenderTex", buffers.get_depth_texture(prev),
                   kPeelDepthUnit);
    bind_rectangle(*peel_program_, "FrontBlenderTex", buffers.get_front_blender_texture(prev),
                   kPeelFrontUnit);
    peel_program_->bind_texture(GL_TEXTURE_2D, "height_map", name, kHeightMapUnit);
    peel_program_->bind_texture(GL_TEXTURE_2D, "vheight_map", name, kVertexHeightMapUnit);
    set_phong_uniforms(*peel_program_, lights, shadows, shading, deformation, height_map_size,
                       displacement);
    scene.draw_textured(*peel_program_, *camera);
    peel_program_->unbind();
    glUseProgram(0);
    CHECK();
    // Emptied before the box pass, which binds its blender textures on units 0 and 1 instead.
    unbind_units({{GL_TEXTURE_RECTANGLE_ARB, kPeelDepthUnit},
                  {GL_TEXTURE_RECTANGLE_ARB, kPeelFrontUnit},
                  {GL_TEXTURE_2D, kHeightMapUnit},
                  {GL_TEXTURE_2D, kVertexHeightMapUnit},
                  {GL_TEXTURE_2D_ARRAY, kShadowMapUnit}});

    // Unlike initialisation, the box is peeled only while it is shown.
    if (deformation.is_region_visible()) {
      box_peel_program_->bind();
      bind_rectangle(*box_peel_program_, "DepthBlenderTex", buffers.get_depth_texture(prev), 0);
      bind_rectangle(*box_peel_program_, "FrontBlenderTex", buffers.get_front_blender_texture(prev),
                     1);
      draw_deformation_box(deformation, camera->get_view_matrix(),
                           camera->get_inverse_view_matrix(), *box_peel_program_);
      glUseProgram(0);
      CHECK();
      unbind_units({{GL_TEXTURE_RECTANGLE_ARB, 0}, {GL_TEXTURE_RECTANGLE_ARB, 1}});
    }

    draw_to(kBackBlenderAttachment, 1);
    glBlendEquation(GL_FUNC_ADD);
    CHECK();
    // Premultiplied over: each later back layer lies nearer, so it goes over what the back blender
    // already holds.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    CHECK();
    {
      std::optional<GlQueryGuard> counting;
      // In adaptive mode only the blend quad's samples are counted.
      if (adaptive) counting.emplace(GL_SAMPLES_PASSED, query_);
      blend_program_.bind();
      bind_rectangle(blend_program_, "TempTex", buffers.get_back_temp_texture(cur), 0);
      glCallList(quad_list_);
      CHECK();
      glUseProgram(0);
      CHECK();
      unbind_units({{GL_TEXTURE_RECTANGLE_ARB, 0}});
    }
    ++passes;
    if (adaptive) {
      GLuint samples = 0;
      // QUERY_RESULT waits for the count. Zero samples ends the loop, and that pass is still
      // counted.
      glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &samples);
      CHECK();
      if (samples == 0) break;
    }
  }
  // Blending off, so the final quad writes the composed colour as is.
  glDisable(GL_BLEND);
  CHECK();

  target.bind();
  final_program_.bind();
  // cur names the side the last pass wrote. The loop runs at least once, so it was set by a pass.
  bind_rectangle(final_program_, "FrontBlenderTex", buffers.get_front_blender_texture(cur), 0);
  bind_rectangle(final_program_, "BackBlenderTex", buffers.get_back_blender_texture(), 1);
  glCallList(quad_list_);
  CHECK();
  return passes;
}

DualPeelingOITRendererAdaptor::DualPeelingOITRendererAdaptor(int bit_depth, bool displacement,
                                                             bool projective, int shader_type,
                                                             int peel_layers, GlEngine* engine)
    : engine_(engine),
      peel_layers_(peel_layers),
      renderer_(std::make_unique<DualPeelingOITRenderer>(bit_depth, displacement, projective,
                                                         shader_type)),
      bit_depth_(bit_depth) {}

void DualPeelingOITRendererAdaptor::render(
    SceneGraph& scene, IAbort& abort, const std::shared_ptr<IVirtualCameraParameters>& camera,
    ILightCollection& lights, ShadowCasterCollection& shadows, int height_map,
    const MaterialShadingSettings& shading, IDeformationCollection& deformation,
    const TSize2D<int>& height_map_size, const DisplacementSettings& displacement,
    IRenderTarget& target) {
  // Fetched on every render and sized to the target. The shared pointer keeps the buffers alive
  // through the passes.
  std::shared_ptr<DualPeelingRenderBuffers> buffers =
      engine_->acquire_dual_peeling_buffers(target.get_width(), target.get_height(), bit_depth_);
  // Updated only when the render returns; a throwing pass leaves the previous count.
  passes_run_ =
      renderer_->render(scene, abort, camera, lights, shadows, height_map, shading, deformation,
                        height_map_size, displacement, *buffers, target, peel_layers_);
  stage_done("peeling");
}

}  // namespace tolvek
