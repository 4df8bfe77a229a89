#pragma once
// A cube map cut from an image laid out as a horizontal cross:
//
//          +Y
//      -X  +Z  +X  -Z
//          -Y
//
// Faces are square, of the largest size that fits the image; the width and
// height it reports are the source image's.

#include <optional>

#include "engine/gl_object_name.h"
#include "engine/texture_description.h"
#include "engine/texture_object_interface.h"

namespace tolvek {

class CubeMapTextureObject final : public ITextureObject {
 public:
  explicit CubeMapTextureObject(const TextureSpec& key);

  void bind(GLenum unit) override;
  void unbind() override;
  void upload(GLenum unit, int x, int y, int width, int height, int row_length,
              int wrap_mode) override;
  // Cuts the six faces out of the image in the bound pixel unpack buffer;
  // the origin, pixel pointer and wrap mode are not used.
  void upload_sub_image(GLenum unit, int x, int y, int width, int height, int row_length,
                        const void* pixels, int wrap_mode) override;
  GLuint get_gl_name() const override { return name_.get(); }
  int get_bit_depth() const override { return key_.bit_depth; }
  int get_width() const override { return key_.width; }
  int get_height() const override { return key_.height; }

  int get_face_size() const { return face_size_; }

 private:
  TextureSpec key_;
  int face_size_;
  GlTextureName name_;
  std::optional<GLenum> bound_unit_;
};

struct CubeFaceOrigin {
  int x;
  int y;
};

// Where face i (in GL's order +X, -X, +Y, -Y, +Z, -Z) starts in a cross
// image of the given size.
CubeFaceOrigin cube_face_origin(int face, int width, int height);

}  // namespace tolvek
