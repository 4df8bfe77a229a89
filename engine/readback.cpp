/*
 * Copies a render target into a pooled pack buffer, then exposes that buffer's mapped memory as a
 * 2D pixel view. read_back_render_target starts the copy and wrap_readback_pbo maps the result.
 * The two are used in that order, with the same width, height and bit depth.
 */
#include "engine/readback.h"

#include <new>

#include "core/plugin_error.h"
#include "engine/check_gl.h"
#include "engine/gl_engine.h"
#include "engine/mapped_pbo_array2d_accessor.h"
#include "engine/pixel_format.h"

namespace tolvek {

std::shared_ptr<PBO> read_back_render_target(GlEngine& engine, IRenderTarget& target) {
  const std::uint64_t width = target.get_width();
  const std::uint64_t height = target.get_height();
  const int bit_depth = target.get_bit_depth();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target.get_fbo());
  TOLVEK_CHECK_GL();
  // The sizes are multiplied as 64-bit values so that a large frame's byte count does not
  // overflow.
  std::shared_ptr<PBO> buffer = engine.acquire_buffer(
      {GL_PIXEL_PACK_BUFFER, GL_STREAM_READ, GL_READ_ONLY,
       height * static_cast<std::uint64_t>(target.get_bytes_per_pixel()) * width});
  glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
  TOLVEK_CHECK_GL();
  buffer->bind();
  // With a pack buffer bound, the null pointer is an offset of 0 into it. The format always asks
  // for four channels.
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
               get_external_format(bit_depth, 2), get_external_type(bit_depth), nullptr);
  TOLVEK_CHECK_GL();
  return buffer;
}

std::shared_ptr<I2dArrayAccessor> wrap_readback_pbo(std::shared_ptr<PBO> buffer,
                                                    std::uint64_t width, std::uint64_t height,
                                                    int bit_depth) {
  std::shared_ptr<I1dArrayAccessor> view = buffer->map(bit_depth);
  const std::uint64_t row_pitch =
      width * static_cast<std::uint64_t>(get_bytes_per_pixel(bit_depth));
  try {
    return std::make_shared<mapped_pbo_array2d_accessor>(std::move(view), std::move(buffer), width,
                                                         height, row_pitch);
  } catch (const std::bad_alloc&) {
    throw PluginOutOfMemoryError("Out of memory.");
  }
}

}  // namespace tolvek
