/*
 * Builds a cube-map texture with six square faces and fills them from a cross-shaped image in the
 * bound unpack buffer. For each face, upload_sub_image computes a byte offset into that buffer
 * from the face's origin in the cross, the row length and the layout's pixel size. The unpack row
 * length lets each face's rows be read from within the wider image. bind records the texture unit
 * so that unbind can clear that same unit, and unbind does nothing when no unit is bound.
 */
#include "engine/cube_map_texture_object.h"

#include <algorithm>
#include <cstdint>

#include "engine/check_gl.h"
#include "engine/pixel_format.h"

namespace tolvek {

CubeFaceOrigin cube_face_origin(int face, int width, int height) {
  const int w = width;
  const int h = height;
  // The face index must be 0 to 5. For a 4096 x 3072 cross, +X starts at (2048, 1024), -X at (0,
  // 1024) and +Y at (1024, 0).
  const CubeFaceOrigin origins[] = {
      {w / 2, h / 3},     {0, h / 3},     {w / 4, 0},
      {w / 4, 2 * h / 3}, {w / 4, h / 3}, {3 * w / 4, h / 3},
  };
  return origins[face];
}

CubeMapTextureObject::CubeMapTextureObject(const TextureSpec& key)
    : key_(key), face_size_(std::min(key.height / 3, key.width / 4)) {
  glBindTexture(GL_TEXTURE_CUBE_MAP, name_.get());
  TOLVEK_CHECK_GL();
  const GLenum internal_format =
      get_texture_internal_format_for_bpc(key_.bit_depth, key_.channel_layout);
  for (GLenum i = 0; i < 6; ++i) {
    // Only storage is allocated here, with null data. The pixels come later from upload_sub_image.
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, static_cast<GLint>(internal_format),
                 face_size_, face_size_, 0, key_.external_format, key_.external_type, nullptr);
    TOLVEK_CHECK_GL();
  }
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  TOLVEK_CHECK_GL();
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  TOLVEK_CHECK_GL();
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  TOLVEK_CHECK_GL();
  glBindTexture(key_.target, 0);
  TOLVEK_CHECK_GL();
}

void CubeMapTextureObject::bind(GLenum unit) {
  glActiveTexture(unit);
  TOLVEK_CHECK_GL();
  glBindTexture(GL_TEXTURE_CUBE_MAP, name_.get());
  TOLVEK_CHECK_GL();
  bound_unit_ = unit;
}

void CubeMapTextureObject::unbind() {
  if (!bound_unit_) return;
  glActiveTexture(*bound_unit_);
  TOLVEK_CHECK_GL();
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  TOLVEK_CHECK_GL();
  bound_unit_.reset();
}

void CubeMapTextureObject::upload(GLenum unit, int x, int y, int width, int height, int row_length,
                                  int wrap_mode) {
  upload_sub_image(unit, x, y, width, height, row_length, nullptr, wrap_mode);
}

void CubeMapTextureObject::upload_sub_image(GLenum unit, int, int, int width, int height,
                                            int row_length, const void*, int) {
  bind(unit);
  // An alignment of 1 stops GL from padding rows, so the row length alone sets the step between
  // rows.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  TOLVEK_CHECK_GL();
  glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
  TOLVEK_CHECK_GL();
  // The pixel size of the image's own layout, so that one- and three-channel
  // crosses are cut at the right place too.
  const std::uintptr_t pixel_size =
      static_cast<std::uintptr_t>(get_pixel_size(key_.bit_depth, key_.channel_layout));
  for (int i = 0; i < 6; ++i) {
    const CubeFaceOrigin origin = cube_face_origin(i, width, height);
    // The offset is a byte position in the unpack buffer, not a pointer. For +X in the 4096 x 3072
    // cross with 4-byte pixels, it is (4096 * 1024 + 2048) * 4.
    const std::uintptr_t offset =
        (static_cast<std::uintptr_t>(row_length) * static_cast<std::uintptr_t>(origin.y) +
         static_cast<std::uintptr_t>(origin.x)) *
        pixel_size;
    glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i), 0, 0, 0, face_size_,
                    face_size_, key_.external_format, key_.external_type,
                    reinterpret_cast<const void*>(offset));
    TOLVEK_CHECK_GL();
  }
}

}  // namespace tolvek
