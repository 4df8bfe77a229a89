#pragma once
// The render-quality popups as the renderers count them. Each takes the
// popup's 1-based value; a value outside the choices counts as the first.
#include <cstdint>
#include <optional>

namespace tolvek {

struct AntialiasingViews {
  // Multisamples of the hardware antialiasing.
  std::uint64_t hw_samples;
  // Jittered views accumulated on top.
  std::uint64_t jitter_views;
};

// "None", "Low", "Medium", "High", "Very High", "Ultra High".
AntialiasingViews antialiasing_views(int antialiasing);
// "Disabled", "2 layers", "4 layers", "All layers": no peeling, 2, 4, or -1
// for as many layers as the scene has.
std::optional<std::int32_t> transparency_peel_layers(int transparency);
// "Spherical", "Cubic": 0, 1.
std::int32_t env_mapping_mode(int mapping);

}  // namespace tolvek
