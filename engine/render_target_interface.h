#pragma once
// What renderers draw into: an off-screen framebuffer with its size and
// pixel depth, visited by the renderer chain to tell the kinds apart.

#include <GL/glew.h>

#include <cstdint>

namespace tolvek {

class RenderBuffer;
class RenderTarget;

class IRenderTargetVisitor {
 public:
  virtual ~IRenderTargetVisitor() = default;
  virtual void visit_render_buffer(RenderBuffer& target) = 0;
  virtual void visit_render_target(RenderTarget& target) = 0;
};

class IRenderTarget {
 public:
  virtual ~IRenderTarget() = default;
  virtual std::uint64_t get_width() const = 0;
  virtual std::uint64_t get_height() const = 0;
  virtual int get_bytes_per_pixel() const = 0;
  virtual int get_bit_depth() const = 0;
  virtual GLuint get_fbo() const = 0;
  // Binds the framebuffer for drawing, with its draw buffers.
  virtual void bind() = 0;
  virtual void accept(IRenderTargetVisitor& visitor) = 0;
};

}  // namespace tolvek
