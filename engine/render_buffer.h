#pragma once
// A multisampled framebuffer of one colour and one depth renderbuffer.
// Colour storage by bit depth: RGBA8, RGBA16, RGBA32F; depth 32-bit float.

#include "engine/gl_object_name.h"
#include "engine/render_buffer_description.h"
#include "engine/render_target_interface.h"

namespace tolvek {

class RenderBuffer final : public IRenderTarget {
 public:
  // Leaves its framebuffer bound.
  explicit RenderBuffer(const RenderBufferSpec& key);

  std::uint64_t get_width() const override { return key_.width; }
  std::uint64_t get_height() const override { return key_.height; }
  int get_bytes_per_pixel() const override;
  int get_bit_depth() const override { return key_.bit_depth; }
  GLuint get_fbo() const override { return framebuffer_.get(); }
  void bind() override;
  void accept(IRenderTargetVisitor& visitor) override { visitor.visit_render_buffer(*this); }

  int get_sample_count() const { return key_.sample_count; }

 private:
  GlFramebufferName framebuffer_;
  GlRenderbufferName depth_;
  GlRenderbufferName colour_;
  RenderBufferSpec key_;
};

}  // namespace tolvek
