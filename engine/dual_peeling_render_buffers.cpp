/*
 * Creates the dual depth peeling textures for one size and bit depth and wires them into two
 * framebuffers. check_framebuffer_complete throws if either framebuffer is incomplete.
 * Construction ends with the peeling framebuffer bound, and bind rebinds it later.
 */
#include "engine/dual_peeling_render_buffers.h"

#include "engine/check_gl.h"
#include "engine/framebuffer_status.h"
#include "engine/pixel_format.h"

namespace tolvek {
namespace {

// Allocates storage only, with no pixels. Nearest filtering and clamping keep each lookup to
// exactly one texel. The texture stays bound to the rectangle target afterwards.
void make_rectangle_texture(GLuint name, GLenum internal_format, GLenum external_format,
                            const DualPeelingKey& key) {
  glBindTexture(GL_TEXTURE_RECTANGLE, name);
  TOLVEK_CHECK_GL();
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_S, GL_CLAMP);
  TOLVEK_CHECK_GL();
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_T, GL_CLAMP);
  TOLVEK_CHECK_GL();
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  TOLVEK_CHECK_GL();
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  TOLVEK_CHECK_GL();
  glTexImage2D(GL_TEXTURE_RECTANGLE, 0, static_cast<GLint>(internal_format),
               static_cast<GLsizei>(key.width), static_cast<GLsizei>(key.height), 0,
               external_format, GL_FLOAT, nullptr);
  TOLVEK_CHECK_GL();
}

void attach(GLenum attachment, GLuint texture) {
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, attachment, GL_TEXTURE_RECTANGLE, texture, 0);
  TOLVEK_CHECK_GL();
}

}  // namespace

// GL_RGBA16 is fixed-point, so a 16-bit request becomes GL_RGBA32F; any other returned format
// passes through unchanged.
GLenum dual_peeling_colour_format(int bit_depth) {
  const GLenum format = get_texture_internal_format_for_bpc(bit_depth, 2);
  return format == GL_RGBA16 ? GL_RGBA32F : format;
}

DualPeelingRenderBuffers::DualPeelingRenderBuffers(const DualPeelingKey& key) {
  const GLenum colour = dual_peeling_colour_format(key.bit_depth);
  for (int i = 0; i < 2; ++i) {
    // Depth uses three float channels whatever the bit depth.
    make_rectangle_texture(depth_[i].get(), GL_RGB32F, GL_RGB, key);
    make_rectangle_texture(front_blender_[i].get(), colour, GL_RGBA, key);
    make_rectangle_texture(back_temp_[i].get(), colour, GL_RGBA, key);
  }
  make_rectangle_texture(back_blender_.get(), colour, GL_RGB, key);

  // The back blender framebuffer is checked on its own before the peeling framebuffer is built.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, back_blender_framebuffer_.get());
  TOLVEK_CHECK_GL();
  attach(GL_COLOR_ATTACHMENT0_EXT, back_blender_.get());
  check_framebuffer_complete();

  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, peeling_framebuffer_.get());
  TOLVEK_CHECK_GL();
  const GLuint attachments[kPeelingAttachmentCount] = {
      depth_[0].get(),         front_blender_[0].get(), back_temp_[0].get(), depth_[1].get(),
      front_blender_[1].get(), back_temp_[1].get(),     back_blender_.get(),
  };
  // Attachment i gets the i-th name of the list, so the order above fixes the indices that the
  // peeling passes draw to.
  for (int i = 0; i < kPeelingAttachmentCount; ++i)
    attach(GL_COLOR_ATTACHMENT0_EXT + static_cast<GLenum>(i), attachments[i]);
  check_framebuffer_complete();
}

void DualPeelingRenderBuffers::bind() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, peeling_framebuffer_.get());
  TOLVEK_CHECK_GL();
}

}  // namespace tolvek
