/*
 * Orders RendererSpec values for the pool by comparing the fields that shape a chain,
 * lexicographically. engine and the exact view counts are left out; only whether any views are
 * wanted counts.
 */
#include "scene/renderer_description.h"

#include <tuple>

bool operator<(const RendererSpec& a, const RendererSpec& b) {
  const auto peel_key = [](const RendererSpec& s) {
    return std::make_tuple(s.peel_layers.has_value(), s.peel_layers.value_or(0));
  };
  return std::make_tuple(a.bit_depth, a.displacement, a.projective, peel_key(a), a.shader_type,
                         static_cast<unsigned>(a.multisample_count), a.wants_views(),
                         a.depth_mode) <
         std::make_tuple(b.bit_depth, b.displacement, b.projective, peel_key(b), b.shader_type,
                         static_cast<unsigned>(b.multisample_count), b.wants_views(), b.depth_mode);
}
