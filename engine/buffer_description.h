/*
 * Orders and compares buffer descriptions by size first, then by access, target and usage, so a
 * sorted pool keeps buffers of one size together.
 */
#pragma once
// Description of a GL buffer object; the buffer pool's key.

#include <GL/glew.h>

#include <cstdint>
#include <tuple>

struct BufferSpec {
  GLenum target;
  GLenum usage;
  GLenum access;
  std::uint64_t size;
};

// Both operators use the same four fields, so two specs are equal exactly when neither one is less
// than the other.
inline auto buffer_key_order(const BufferSpec& s) {
  return std::tie(s.size, s.access, s.target, s.usage);
}

inline bool operator<(const BufferSpec& a, const BufferSpec& b) {
  return buffer_key_order(a) < buffer_key_order(b);
}

inline bool operator==(const BufferSpec& a, const BufferSpec& b) {
  return buffer_key_order(a) == buffer_key_order(b);
}
