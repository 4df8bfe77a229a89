/*
 * Copies colour from one render target's framebuffer to another with a blit. It also builds a
 * pooled single-sample copy of a render buffer through that blit.
 */
#include "engine/fast_blit.h"

#include <GL/glew.h>

#include "engine/check_gl.h"
#include "engine/gl_engine.h"

namespace tolvek {
namespace {

#define CHECK() check_gl("fast_blit", __LINE__)

}  // namespace

void fast_blit(IRenderTarget& source, IRenderTarget& destination) {
  const auto width = static_cast<GLint>(source.get_width());
  const auto height = static_cast<GLint>(source.get_height());
  glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, source.get_fbo());
  CHECK();
  glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, destination.get_fbo());
  CHECK();
  glBlitFramebufferEXT(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  CHECK();
}

std::shared_ptr<RenderTarget> make_resolved_copy(GlEngine& engine, RenderBuffer& source) {
  // The copy has one texture and the source's bit depth, with filter mode 0 and wrap mode 1. It is
  // not cleared, since the blit overwrites the whole rectangle.
  std::shared_ptr<RenderTarget> copy = engine.acquire_render_target(
      static_cast<int>(source.get_width()), static_cast<int>(source.get_height()), 1,
      source.get_bit_depth(), false, 0, 1);
  fast_blit(source, *copy);
  return copy;
}

}  // namespace tolvek
