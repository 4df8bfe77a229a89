#pragma once
// Test helpers that move pixels between test memory and GL objects.

#include <GL/glew.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/pbo.h"
#include "engine/texture_object_interface.h"

namespace tolvek::test {

// The texels of one level (or cube face) of the texture bound to `target`
// on the active unit, in the given client format and type.
template <class T>
std::vector<T> read_bound_texture(GLenum target, int level, GLenum format, GLenum type,
                                  std::size_t element_count) {
  std::vector<T> texels(element_count);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glGetTexImage(target, level, format, type, texels.data());
  return texels;
}

// Uploads `bytes` to the texture the way the engine does: from offset 0 of a
// bound unpack buffer, with rows `row_length` pixels apart.
inline void upload_through_buffer(ITextureObject& texture, const std::vector<unsigned char>& bytes,
                                  int width, int height, int row_length, int wrap_mode) {
  PBO buffer(BufferSpec{GL_PIXEL_UNPACK_BUFFER, GL_STREAM_DRAW, GL_WRITE_ONLY, bytes.size()});
  {
    auto view = buffer.map(0);
    std::memcpy(std::get<unsigned char*>(view->get_data()), bytes.data(), bytes.size());
  }
  buffer.bind();
  texture.upload(GL_TEXTURE0, 0, 0, width, height, row_length, wrap_mode);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

}  // namespace tolvek::test
