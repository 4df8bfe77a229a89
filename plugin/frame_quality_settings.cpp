/*
 * Turns the render-quality popups' 1-based values into renderer settings by looking them up in
 * fixed tables.
 */
#include "plugin/frame_quality_settings.h"

namespace tolvek {
namespace {

template <typename T, int N>
const T& choice(const T (&table)[N], int value) {
  // Out-of-range values fall back to the first entry: antialiasing 3 gives {4, 4}, while 0 or 7
  // give {0, 0}.
  return table[value >= 1 && value <= N ? value - 1 : 0];
}

constexpr AntialiasingViews kAntialiasing[] = {{0, 0}, {4, 0}, {4, 4}, {4, 8}, {4, 16}, {4, 24}};
constexpr std::optional<std::int32_t> kPeelLayers[] = {std::nullopt, 2, 4, -1};
constexpr std::int32_t kEnvMapping[] = {0, 1};

}  // namespace

AntialiasingViews antialiasing_views(int antialiasing) {
  return choice(kAntialiasing, antialiasing);
}

std::optional<std::int32_t> transparency_peel_layers(int transparency) {
  return choice(kPeelLayers, transparency);
}

std::int32_t env_mapping_mode(int mapping) { return choice(kEnvMapping, mapping); }

}  // namespace tolvek
