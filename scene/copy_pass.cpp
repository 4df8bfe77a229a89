/*
 * Binds the destination, samples the source's first texture through the copy program and covers
 * the destination with a full-screen quad under identity matrices. Guards restore the program,
 * matrices and attributes on the way out.
 */
#include "scene/copy_pass.h"

#include <GL/glew.h>

#include "engine/check_gl.h"
#include "engine/copy_program.h"
#include "engine/full_screen_quad.h"
#include "engine/guards.h"
#include "engine/render_target.h"

namespace tolvek {
namespace {

#define CHECK() check_gl("copy_pass", __LINE__)

}  // namespace

void copy_pass(RenderTarget& source, IRenderTarget& destination, CopyProgram& program) {
  destination.bind();
  GlProgramGuard program_guard(program);
  program.bind_source(source.get_textures().front()->get_gl_name());
  GlMatrixGuard matrix_guard;
  GlAttribGuard attrib_guard;
  glMatrixMode(GL_PROJECTION);
  CHECK();
  glLoadIdentity();
  CHECK();
  glMatrixMode(GL_MODELVIEW);
  CHECK();
  glLoadIdentity();
  CHECK();
  // Blending or lighting left on would mix or shade the copied pixels.
  glDisable(GL_BLEND);
  CHECK();
  glDisable(GL_LIGHTING);
  CHECK();
  draw_full_screen_quad();
}

}  // namespace tolvek
