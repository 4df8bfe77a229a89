// The lit scene drawn for real and read back at every bit depth, checked at
// marker pixels against the lighting formulas worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lit_scene_rig.h"

namespace tolvek {
namespace {

using test::HostLayer;
using test::Image;
using test::LitFrame;
using test::Rgba;

// Every pixel its own colour: channels vary with x and y at different rates.
Rgba pattern(int x, int y) {
  return {static_cast<float>(((x * 7 + y * 3) % 16) / 15.0), static_cast<float>(x / 47.0),
          static_cast<float>(y / 35.0), 1.0f};
}

class LitSceneTest : public test::LitSceneTest, public ::testing::WithParamInterface<int> {
 protected:
  LitFrame frame() {
    LitFrame f;
    f.bit_depth = GetParam();
    f.layer = std::make_shared<HostLayer>(f.bit_depth, 48, 36, pattern);
    f.camera = test::make_camera(48, 36);
    f.lights = test::lights_of({test::ambient_light(1.0f)});
    return f;
  }

  void expect_near(const Rgba& actual, const Rgba& expected, int x, int y) {
    const double tolerance = test::tolerance_of(GetParam());
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << c << " at " << x << ", " << y;
  }
};

std::string depth_name(const ::testing::TestParamInfo<int>& info) {
  return test::bit_depth_name(info.param);
}

TEST_P(LitSceneTest, FullAmbientLightOnWhiteReproducesTheLayer) {
  const LitFrame f = frame();
  const Image image = render(f);
  for (auto [x, y] : {std::pair{3, 5}, {40, 2}, {11, 32}, {27, 12}, {0, 0}, {47, 35}})
    expect_near(image.at(x, y), f.layer->texel(x, y), x, y);
}

INSTANTIATE_TEST_SUITE_P(BitDepths, LitSceneTest, ::testing::Values(0, 1, 2), depth_name);

}  // namespace
}  // namespace tolvek
