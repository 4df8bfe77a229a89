/*
 * Builds a framebuffer whose colour attachments are textures made from one shared texture
 * description, after checking the requested count against the nine attachment names available. The
 * textures are created first, then the framebuffer is bound and each texture is attached in order.
 * bind makes all of those attachments draw buffers at once, so a fragment shader can write every
 * texture in one pass.
 */
#include "engine/render_target.h"

#include <string>

#include "engine/check_gl.h"
#include "engine/framebuffer_status.h"
#include "engine/gl_engine_error.h"
#include "engine/pixel_format.h"

namespace tolvek {
namespace {

// Texture i goes to attachment i, and bind passes the first texture_count entries as the
// draw-buffer list.
constexpr GLenum kDrawBuffers[RenderTarget::kMaxTextureCount] = {
    GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_COLOR_ATTACHMENT2_EXT,
    GL_COLOR_ATTACHMENT3_EXT, GL_COLOR_ATTACHMENT4_EXT, GL_COLOR_ATTACHMENT5_EXT,
    GL_COLOR_ATTACHMENT6_EXT, GL_COLOR_ATTACHMENT7_EXT, GL_COLOR_ATTACHMENT8_EXT,
};

}  // namespace

RenderTarget::RenderTarget(const RenderTargetSpec& key) : key_(key) {
  // The draw-buffer list names nine attachments; more would be read past it.
  if (key_.texture_count < 0 || key_.texture_count > kMaxTextureCount)
    throw make_gl_format_error(
        "render_target", 25,
        "Unsupported colour texture count: " + std::to_string(key_.texture_count));
  for (int i = 0; i < key_.texture_count; ++i) {
    textures_.push_back(std::make_shared<TextureObject>(key_.texture));
    textures_.back()->bind(GL_TEXTURE3);
  }
  // The attach calls act on the bound framebuffer, so it must be bound before they run.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_.get());
  TOLVEK_CHECK_GL();
  // Each texture is attached at mip level 0 with the description's texture target.
  for (int i = 0; i < key_.texture_count; ++i) {
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, kDrawBuffers[i], key_.texture.target,
                              textures_[static_cast<std::size_t>(i)]->get_gl_name(), 0);
    TOLVEK_CHECK_GL();
  }
  check_framebuffer_complete();
}

std::uint64_t RenderTarget::get_width() const {
  return static_cast<std::uint64_t>(key_.texture.width);
}

std::uint64_t RenderTarget::get_height() const {
  return static_cast<std::uint64_t>(key_.texture.height);
}

int RenderTarget::get_bytes_per_pixel() const {
  return tolvek::get_bytes_per_pixel(key_.texture.bit_depth);
}

// With three textures, attachments 0, 1 and 2 all receive output; a count of 0 passes an empty
// list.
void RenderTarget::bind() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_.get());
  TOLVEK_CHECK_GL();
  glDrawBuffers(key_.texture_count, kDrawBuffers);
  TOLVEK_CHECK_GL();
}

}  // namespace tolvek
