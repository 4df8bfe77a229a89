/*
 * Orders and compares specs through one shared tuple of their fields, so ordering and equality
 * always agree.
 */
#pragma once
// Description of a multisampled render buffer; the render-buffer pool's key.

#include <cstdint>
#include <tuple>

struct RenderBufferSpec {
  std::uint64_t width;
  std::uint64_t height;
  int sample_count;
  int bit_depth;
};

// The tuple runs width, height, bit depth, then samples: {640, 480, 4, 0} sorts before {640, 480,
// 1, 1} because bit depth 0 < 1 decides before the sample counts are compared.
inline auto render_buffer_key_order(const RenderBufferSpec& s) {
  return std::tie(s.width, s.height, s.bit_depth, s.sample_count);
}

inline bool operator<(const RenderBufferSpec& a, const RenderBufferSpec& b) {
  return render_buffer_key_order(a) < render_buffer_key_order(b);
}

inline bool operator==(const RenderBufferSpec& a, const RenderBufferSpec& b) {
  return render_buffer_key_order(a) == render_buffer_key_order(b);
}
