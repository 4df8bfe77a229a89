#include "engine/texture_object.h"

#include "engine/check_gl.h"
#include "engine/pixel_format.h"
#include "engine/texture_sampling.h"

namespace tolvek {

TextureObject::TextureObject(const TextureSpec& spec) : spec_(spec) {
  glActiveTexture(GL_TEXTURE3);
  TOLVEK_CHECK_GL();
  glBindTexture(spec_.target, name_.get());
  TOLVEK_CHECK_GL();
  const GLenum internal_format =
      get_texture_internal_format_for_bpc(spec_.bit_depth, spec_.channel_layout);
  glTexImage2D(spec_.target, 0, static_cast<GLint>(internal_format), spec_.width, spec_.height,
               0, spec_.external_format, spec_.external_type, nullptr);
  TOLVEK_CHECK_GL();
  set_filter_and_wrap(spec_.filter_mode, spec_.wrap_mode);
  glBindTexture(spec_.target, 0);
  TOLVEK_CHECK_GL();
}

void TextureObject::bind(GLenum unit) {
  glActiveTexture(unit);
  TOLVEK_CHECK_GL();
  glBindTexture(spec_.target, name_.get());
  TOLVEK_CHECK_GL();
  bound_unit_ = unit;
}

void TextureObject::unbind() {
  if (!bound_unit_) return;
  glActiveTexture(*bound_unit_);
  TOLVEK_CHECK_GL();
  glBindTexture(spec_.target, 0);
  TOLVEK_CHECK_GL();
  bound_unit_.reset();
}

void TextureObject::upload(GLenum unit, int x, int y, int width, int height, int row_length,
                           int wrap_mode) {
  upload_sub_image(unit, x, y, width, height, row_length, nullptr, wrap_mode);
}

void TextureObject::upload_sub_image(GLenum unit, int x, int y, int width, int height,
                                     int row_length, const void* pixels, int wrap_mode) {
  bind(unit);
  set_filter_and_wrap(spec_.filter_mode, wrap_mode);
  // Rows lie exactly row_length pixels apart, whatever their byte size.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  TOLVEK_CHECK_GL();
  glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
  TOLVEK_CHECK_GL();
  glTexSubImage2D(spec_.target, 0, x, y, width, height, spec_.external_format,
                  spec_.external_type, pixels);
  TOLVEK_CHECK_GL();
  if (spec_.filter_mode == 2) {
    glGenerateMipmapEXT(GL_TEXTURE_2D);
    TOLVEK_CHECK_GL();
  }
}

}  // namespace tolvek
