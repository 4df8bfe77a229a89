// A frame the driver could not hold is refused with its one line before
// anything of its size is made, so refusing even a very large one costs
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "frame_road_rig.h"

namespace tolvek {
namespace {

using test::HostLayer;
using test::Rgba;
using test::RoadFrame;

// Every pixel is the same grey, so only the layer's size matters to these cases.
Rgba grey(int, int) { return {0.5f, 0.5f, 0.5f, 1.0f}; }

class FrameSizeTest : public test::FrameRoadTest {
 protected:
  // Whether a texture or target as wide as the refused object was made.
  bool made_one_as_wide_as(int width) {
    // A pooled texture or target as wide as the refused side means something of that size was
    // allocated before the refusal.
    for (const TextureSpec& key : engine().get_texture_pool().keys())
      if (key.width == width) return true;
    for (const RenderTargetSpec& key : engine().get_render_target_pool().keys())
      if (key.texture.width == width) return true;
    return false;
  }
};

TEST_F(FrameSizeTest, AFrameTheDriverCannotHoldIsRefusedBeforeAnythingIsMade) {
  // The driver's largest texture side; the first two cases go one pixel past it, so they are
  // refused whatever driver runs the test.
  const int side = engine().get_size_limits().max_texture_size;
  const std::string largest = std::to_string(side) + " x " + std::to_string(side);
  const struct {
    const char* name;
    TSize2D<int> comp;
    TSize2D<int> layer;
    int bit_depth;
    std::uint64_t samples;
    // Only the message's start is compared (prefix match below), because the third case's largest
    // piece depends on the driver.
    std::string refusal;  // its start
  } cases[] = {
      {"a layer wider than a texture",
       {48, 36},
       {side + 1, 1},
       0,
       0,
       "Layer too large: the effect's layer is " + std::to_string(side + 1) +
           " x 1 pixels; textures hold at most " + largest + "."},
      {"an output wider than a texture",
       {side + 1, 10},
       {48, 36},
       0,
       0,
       "Frame too large: the output is " + std::to_string(side + 1) +
           " x 10 pixels; render targets hold at most " + largest + "."},
      {"a float multisample buffer past the driver's piece",
       {6000, 6000},
       {48, 36},
       2,
       4,
       "Frame too large: the driver holds the 4-sample float buffer of at most "},
  };
  // Builds a frame with the camera sized to the composition, ambient light only.
  const auto frame_of = [](TSize2D<int> comp, TSize2D<int> layer, int bit_depth) {
    RoadFrame f;
    f.bit_depth = bit_depth;
    f.comp = comp;
    f.layer = std::make_shared<HostLayer>(bit_depth, layer.width, layer.height, grey);
    f.camera = test::make_camera(comp.width, comp.height);
    f.lights = test::lights_of({test::ambient_light(1.0f)});
    return f;
  };
  for (const auto& c : cases) {
    RoadFrame f = frame_of(c.comp, c.layer, c.bit_depth);
    f.hw_samples = c.samples;
    try {
      render_road(f);
      // Reached only if render_road returned instead of throwing the refusal.
      ADD_FAILURE() << c.name << ": rendered";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()).substr(0, c.refusal.size()), c.refusal) << c.name;
    }
    // The wider of output and layer is the side of whichever object was refused, e.g. 6000 for the
    // multisample case.
    EXPECT_FALSE(made_one_as_wide_as(std::max(c.comp.width, c.layer.width))) << c.name;
    // Reads and clears one pending GL error flag so it does not carry into the next case.
    glGetError();
  }
}

}  // namespace
}  // namespace tolvek
