/*
 * Renders the height map for every tessellation pass to sample. The constructor compiles one
 * program per host bit-depth index 0 to 2; run picks the program by the source's bit depth, binds
 * the target, puts the source on unit 0 and the optional displacement on unit 1 with isotropic
 * sampling, and draws a full-screen quad under identity matrices. Guards hold the program,
 * sampler, matrix and attribute state for the draw and restore it when run returns.
 */
#include "scene/combine_poly_clipping_alpha.h"

#include <GL/glew.h>

#include "engine/check_gl.h"
#include "engine/full_screen_quad.h"
#include "engine/guards.h"
#include "engine/render_target.h"
#include "engine/shader_header.h"
#include "engine/texture_object_interface.h"

namespace tolvek {
namespace {

// A pass-through: with identity matrices set in run, the quad's vertices land on the viewport's
// corners and texture coordinate 0 reaches the fragment stage unchanged.
const char* const kVertexSource = R"(#version 120
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
)";

// INPUT_SWIZZLE_SCALE is not defined in this body; it comes from the per-bit-depth header that is
// prepended. Example: a source alpha of 0.5 over a displacement texel (0.2, 0.2, 0.2, 1) gives
// (0.2, 0.2, 0.2, 0.5); without a displacement layer it gives (0, 0, 0, 0.5).
const char* const kFragmentBody = R"(
uniform sampler2D color_src;
uniform sampler2D displ_src;
uniform int use_displacement_map;

void main()
{
    vec2 st = gl_TexCoord[0].xy;
    vec4 color = vec4(0.0, 0.0, 0.0, 1.0);
    if (use_displacement_map != 0) color = INPUT_SWIZZLE_SCALE(texture2D(displ_src, st));
    color.a *= INPUT_SWIZZLE_SCALE(texture2D(color_src, st)).a;
    gl_FragColor = color;
}
)";

}  // namespace

CombinePolyClippingAlphaProgramImpl::CombinePolyClippingAlphaProgramImpl(int bit_depth)
    : TexturingProgram(kVertexSource, prepend_shader_header(kFragmentBody, bit_depth)) {}

CombinePolyClippingAlpha::CombinePolyClippingAlpha() {
  // One program per bit-depth index; a source reporting a depth outside 0 to 2 makes programs_.at
  // in run throw std::out_of_range.
  for (int bit_depth = 0; bit_depth < 3; ++bit_depth)
    programs_[bit_depth] = std::make_unique<CombinePolyClippingAlphaProgramImpl>(bit_depth);
}

void CombinePolyClippingAlpha::run(ITextureObject& source,
                                   const std::shared_ptr<ITextureObject>& displacement,
                                   RenderTarget& height_map) {
  height_map.bind();
  CombinePolyClippingAlphaProgramImpl& program = *programs_.at(source.get_bit_depth());
  GlProgramGuard use_program(program);
  program.bind_texture(GL_TEXTURE_2D, "color_src", source.get_gl_name(), 0);
  const bool use_displacement = displacement != nullptr;
  // With no displacement, unit 1 gets texture name 0 and the shader skips sampling it through the
  // uniform below.
  program.bind_texture(GL_TEXTURE_2D, "displ_src",
                       use_displacement ? displacement->get_gl_name() : 0, 1);
  // Sampling stays isotropic while these guards live; afterwards both units get their textures'
  // own sampling state back.
  const IsotropicReading source_reading(samplers_[0], source.get_gl_name(), 0);
  const IsotropicReading displacement_reading(
      samplers_[1], use_displacement ? displacement->get_gl_name() : 0, 1);
  // Set only if the compiled program exposes the uniform.
  if (program.has_uniform("use_displacement_map"))
    program.get_uniform("use_displacement_map")->set_int(use_displacement ? 1 : 0);

  GlMatrixGuard matrices;
  GlAttribGuard attributes;
  // The viewport matches the target's size, so the quad covers each height-map texel exactly once.
  glViewport(0, 0, static_cast<GLsizei>(height_map.get_width()),
             static_cast<GLsizei>(height_map.get_height()));
  TOLVEK_CHECK_GL();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  TOLVEK_CHECK_GL();
  // With blending off, the computed colour and alpha replace the target's contents; with the depth
  // test off, no fragment is rejected.
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  TOLVEK_CHECK_GL();
  draw_full_screen_quad();
}

}  // namespace tolvek
