#pragma once
// The texture interface the renderers use. Uploads read their pixels from
// the pixel buffer bound to GL_PIXEL_UNPACK_BUFFER when one is bound; the
// pixel pointer is then a byte offset into it.

#include <GL/glew.h>

namespace tolvek {

class ITextureObject {
 public:
  virtual ~ITextureObject() = default;
  virtual void bind(GLenum unit) = 0;
  virtual void unbind() = 0;
  virtual void upload(GLenum unit, int x, int y, int width, int height, int row_length,
                      int wrap_mode) = 0;
  virtual void upload_sub_image(GLenum unit, int x, int y, int width, int height, int row_length,
                                const void* pixels, int wrap_mode) = 0;
  virtual GLuint get_gl_name() const = 0;
  virtual int get_bit_depth() const = 0;
  virtual int get_width() const = 0;
  virtual int get_height() const = 0;
};

}  // namespace tolvek
