#pragma once
// The pooled texture: a 2D texture or, for a cube-map description, a cube map
// cut from a cross image. Every operation goes to the inner texture.

#include <memory>

#include "engine/texture_description.h"
#include "engine/texture_object_interface.h"

namespace tolvek {

class TextureAllocationProxy final : public ITextureObject {
 public:
  explicit TextureAllocationProxy(const TextureSpec& key);

  void bind(GLenum unit) override { inner_->bind(unit); }
  void unbind() override { inner_->unbind(); }
  void upload(GLenum unit, int x, int y, int width, int height, int row_length,
              int wrap_mode) override {
    inner_->upload(unit, x, y, width, height, row_length, wrap_mode);
  }
  void upload_sub_image(GLenum unit, int x, int y, int width, int height, int row_length,
                        const void* pixels, int wrap_mode) override {
    inner_->upload_sub_image(unit, x, y, width, height, row_length, pixels, wrap_mode);
  }
  GLuint get_gl_name() const override { return inner_->get_gl_name(); }
  int get_bit_depth() const override { return inner_->get_bit_depth(); }
  int get_width() const override { return inner_->get_width(); }
  int get_height() const override { return inner_->get_height(); }

 private:
  std::shared_ptr<ITextureObject> inner_;
};

}  // namespace tolvek
