/*
 * Builds a multisampled framebuffer with one depth and one colour renderbuffer, sized and sampled
 * from a RenderBufferSpec, then checks it for completeness. The storage helper attaches each
 * renderbuffer to whatever framebuffer is bound, so the constructor binds its own framebuffer
 * first. bind later restores that framebuffer with its single colour draw buffer.
 */
#include "engine/render_buffer.h"

#include "engine/check_gl.h"
#include "engine/framebuffer_status.h"
#include "engine/gl_engine_error.h"
#include "engine/pixel_format.h"

namespace tolvek {
namespace {

// Maps the spec's bit-depth index to a colour storage format; any index other than 0, 1 or 2
// throws.
GLenum colour_format(int bit_depth) {
  switch (bit_depth) {
    case 0:
      return GL_RGBA;
    case 1:
      // Half floats keep 11 bits: a 16-bit frame would come out several
      // host steps off. The target textures of this depth are RGBA16.
      return GL_RGBA16;
    case 2:
      return GL_RGBA32F;
    default:
      throw make_gl_format_error("render_buffer", 21, "Unsupported format");
  }
}

// Binds the renderbuffer, gives it storage with the key's sample count and size, and attaches it
// to the framebuffer bound at the time of the call.
void make_storage(GLuint renderbuffer, GLenum format, GLenum attachment,
                  const RenderBufferSpec& key) {
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
  TOLVEK_CHECK_GL();
  glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, key.sample_count, format,
                                      static_cast<GLsizei>(key.width),
                                      static_cast<GLsizei>(key.height));
  TOLVEK_CHECK_GL();
  glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, renderbuffer);
  TOLVEK_CHECK_GL();
}

}  // namespace

RenderBuffer::RenderBuffer(const RenderBufferSpec& key) : key_(key) {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_.get());
  TOLVEK_CHECK_GL();
  make_storage(depth_.get(), GL_DEPTH_COMPONENT32F, GL_DEPTH_ATTACHMENT_EXT, key_);
  make_storage(colour_.get(), colour_format(key_.bit_depth), GL_COLOR_ATTACHMENT0_EXT, key_);
  // Set only where the driver reports the NV extension; the hint is context-wide state, not tied
  // to this framebuffer.
  if (GLEW_NV_multisample_filter_hint) {
    glHint(GL_MULTISAMPLE_FILTER_HINT_NV, GL_NICEST);
    TOLVEK_CHECK_GL();
  }
  check_framebuffer_complete();
}

int RenderBuffer::get_bytes_per_pixel() const {
  return tolvek::get_bytes_per_pixel(key_.bit_depth);
}

void RenderBuffer::bind() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_.get());
  TOLVEK_CHECK_GL();
  // Colour attachment 0 is the only colour storage, so it is the only draw buffer.
  glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
  TOLVEK_CHECK_GL();
}

}  // namespace tolvek
