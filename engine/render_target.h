#pragma once
// A framebuffer of one to nine colour textures sharing one description.
// The first texture is the one copies and accumulation sample.

#include <memory>
#include <vector>

#include "engine/gl_object_name.h"
#include "engine/render_target_description.h"
#include "engine/render_target_interface.h"
#include "engine/texture_object.h"

namespace tolvek {

class RenderTarget final : public IRenderTarget {
 public:
  static constexpr int kMaxTextureCount = 9;

  // Leaves its framebuffer bound.
  explicit RenderTarget(const RenderTargetSpec& key);

  std::uint64_t get_width() const override;
  std::uint64_t get_height() const override;
  int get_bytes_per_pixel() const override;
  int get_bit_depth() const override { return key_.texture.bit_depth; }
  GLuint get_fbo() const override { return framebuffer_.get(); }
  void bind() override;
  void accept(IRenderTargetVisitor& visitor) override { visitor.visit_render_target(*this); }

  const RenderTargetSpec& get_spec() const { return key_; }
  const std::vector<std::shared_ptr<TextureObject>>& get_textures() const { return textures_; }

 private:
  RenderTargetSpec key_;
  std::vector<std::shared_ptr<TextureObject>> textures_;
  // Deleted before the textures it draws into.
  GlFramebufferName framebuffer_;
};

}  // namespace tolvek
