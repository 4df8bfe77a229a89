#pragma once
// A 2D texture whose storage is made once with its description's size and
// format; uploads only replace its contents.

#include <optional>

#include "engine/gl_object_name.h"
#include "engine/texture_description.h"
#include "engine/texture_object_interface.h"

namespace tolvek {

class TextureObject final : public ITextureObject {
 public:
  explicit TextureObject(const TextureSpec& key);

  void bind(GLenum unit) override;
  void unbind() override;
  void upload(GLenum unit, int x, int y, int width, int height, int row_length,
              int wrap_mode) override;
  void upload_sub_image(GLenum unit, int x, int y, int width, int height, int row_length,
                        const void* pixels, int wrap_mode) override;
  GLuint get_gl_name() const override { return name_.get(); }
  int get_bit_depth() const override { return key_.bit_depth; }
  int get_width() const override { return key_.width; }
  int get_height() const override { return key_.height; }

 private:
  TextureSpec key_;
  GlTextureName name_;
  std::optional<GLenum> bound_unit_;
};

}  // namespace tolvek
