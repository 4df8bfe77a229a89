#pragma once
// Description of a texture render target: every colour texture shares one
// texture description. The render-target pool's key.

#include "engine/texture_description.h"

struct RenderTargetSpec {
  TextureSpec texture;
  int texture_count;
};

inline bool operator<(const RenderTargetSpec& a, const RenderTargetSpec& b) {
  const auto count_a = static_cast<unsigned>(a.texture_count);
  const auto count_b = static_cast<unsigned>(b.texture_count);
  if (count_a != count_b) return count_a < count_b;
  return a.texture < b.texture;
}

inline bool operator==(const RenderTargetSpec& a, const RenderTargetSpec& b) {
  return a.texture_count == b.texture_count && a.texture == b.texture;
}
