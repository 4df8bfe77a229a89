/*
 * A 2D texture whose storage is allocated once from its description; bind records the unit used,
 * and each upload binds, reapplies filter and wrap, sets the unpack layout, replaces a region and,
 * for filter mode 2, rebuilds mipmaps.
 */
#include "engine/texture_object.h"

#include "engine/check_gl.h"
#include "engine/pixel_format.h"
#include "engine/texture_sampling.h"

namespace tolvek {

// Storage is allocated without pixel data; the target ends unbound, with unit 3 still active.
TextureObject::TextureObject(const TextureSpec& key) : key_(key) {
  glActiveTexture(GL_TEXTURE3);
  TOLVEK_CHECK_GL();
  glBindTexture(key_.target, name_.get());
  TOLVEK_CHECK_GL();
  const GLenum internal_format =
      get_texture_internal_format_for_bpc(key_.bit_depth, key_.channel_layout);
  glTexImage2D(key_.target, 0, static_cast<GLint>(internal_format), key_.width, key_.height, 0,
               key_.external_format, key_.external_type, nullptr);
  TOLVEK_CHECK_GL();
  set_filter_and_wrap(key_.filter_mode, key_.wrap_mode);
  glBindTexture(key_.target, 0);
  TOLVEK_CHECK_GL();
}

void TextureObject::bind(GLenum unit) {
  glActiveTexture(unit);
  TOLVEK_CHECK_GL();
  glBindTexture(key_.target, name_.get());
  TOLVEK_CHECK_GL();
  bound_unit_ = unit;
}

// Does nothing unless bind ran since the last unbind; returning to the recorded unit leaves other
// units' bindings alone.
void TextureObject::unbind() {
  if (!bound_unit_) return;
  glActiveTexture(*bound_unit_);
  TOLVEK_CHECK_GL();
  glBindTexture(key_.target, 0);
  TOLVEK_CHECK_GL();
  bound_unit_.reset();
}

void TextureObject::upload(GLenum unit, int x, int y, int width, int height, int row_length,
                           int wrap_mode) {
  // The null pointer means offset 0 of the bound unpack buffer, so the caller binds one holding
  // the pixels first.
  upload_sub_image(unit, x, y, width, height, row_length, nullptr, wrap_mode);
}

void TextureObject::upload_sub_image(GLenum unit, int x, int y, int width, int height,
                                     int row_length, const void* pixels, int wrap_mode) {
  bind(unit);
  set_filter_and_wrap(key_.filter_mode, wrap_mode);
  // Rows lie exactly row_length pixels apart, whatever their byte size.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  TOLVEK_CHECK_GL();
  glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
  TOLVEK_CHECK_GL();
  glTexSubImage2D(key_.target, 0, x, y, width, height, key_.external_format, key_.external_type,
                  pixels);
  TOLVEK_CHECK_GL();
  if (key_.filter_mode == 2) {
    glGenerateMipmapEXT(GL_TEXTURE_2D);
    TOLVEK_CHECK_GL();
  }
}

}  // namespace tolvek
