#pragma once
// Description of a texture; the texture pool's key.

#include <GL/glew.h>

#include <tuple>

struct TextureSpec {
  GLenum target;
  int bit_depth;
  int channel_layout;
  int width;
  int height;
  GLenum external_format;
  GLenum external_type;
  int filter_mode;
  int wrap_mode;
};

// Size first: a pool lookup usually tells textures apart by their size.
inline auto texture_key_order(const TextureSpec& s) {
  return std::tie(s.width, s.height, s.external_type, s.external_format, s.bit_depth,
                  s.channel_layout, s.target, s.filter_mode, s.wrap_mode);
}

inline bool operator<(const TextureSpec& a, const TextureSpec& b) {
  return texture_key_order(a) < texture_key_order(b);
}

inline bool operator==(const TextureSpec& a, const TextureSpec& b) {
  return texture_key_order(a) == texture_key_order(b);
}
