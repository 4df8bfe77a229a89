// The render-quality popups as the renderers count them.
#include <gtest/gtest.h>

#include "plugin/frame_quality_settings.h"

namespace tolvek {
namespace {

// Each popup value gives a hardware multisample count and a number of jittered views. "Low"
// multisamples only; higher settings keep 4 samples and add 4, 8, 16 or 24 views. Popup 0 and
// values past the last choice give neither.
TEST(FrameQuality, AntialiasingGivesMultisamplesAndJitteredViews) {
  const struct {
    const char* name;
    int popup;
    std::uint64_t hw_samples, jitter_views;
  } cases[] = {
      {"None", 1, 0, 0},         {"Low", 2, 4, 0},        {"Medium", 3, 4, 4},
      {"High", 4, 4, 8},         {"Very High", 5, 4, 16}, {"Ultra High", 6, 4, 24},
      {"out of range", 9, 0, 0}, {"zero", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const AntialiasingViews views = antialiasing_views(c.popup);
    EXPECT_EQ(views.hw_samples, c.hw_samples) << c.name;
    EXPECT_EQ(views.jitter_views, c.jitter_views) << c.name;
  }
}

// "All layers" gives -1 rather than a count, while "Disabled" and values past the list give no
// value at all.
TEST(FrameQuality, TransparencyGivesThePeelLayerCount) {
  const struct {
    const char* name;
    int popup;
    std::optional<std::int32_t> layers;
  } cases[] = {
      {"Disabled", 1, std::nullopt},
      {"2 layers", 2, 2},
      {"4 layers", 3, 4},
      {"All layers", 4, -1},
      {"out of range", 5, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(transparency_peel_layers(c.popup), c.layers) << c.name;
}

// Popups 1 and 3 give the same mode 0, and only popup 2 gives mode 1.
TEST(FrameQuality, MappingIsSphericalOrCubic) {
  EXPECT_EQ(env_mapping_mode(1), 0);
  EXPECT_EQ(env_mapping_mode(2), 1);
  EXPECT_EQ(env_mapping_mode(3), 0);
}

}  // namespace
}  // namespace tolvek
