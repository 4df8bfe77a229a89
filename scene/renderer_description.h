#pragma once
// What a renderer chain is built for, and the pool key that decides which
// frames share one. The view counts are carried but do not take part in the
// order: a change of antialiasing views reuses the chain and its programs.

#include <optional>

namespace tolvek {
class GlEngine;
}  // namespace tolvek

struct RendererSpec {
  // Not part of the order.
  tolvek::GlEngine* engine = nullptr;
  int bit_depth = 0;
  bool displacement = false;
  bool projective = false;
  // Absent: no transparency; -1: adaptive.
  std::optional<int> peel_layers;
  int shader_type = 0;
  int multisample_count = 0;
  int lens_views = 0;
  int jitter_views = 0;
  bool depth_mode = false;

  bool wants_views() const { return lens_views > 0 || jitter_views > 0; }
};

bool operator<(const RendererSpec& a, const RendererSpec& b);
