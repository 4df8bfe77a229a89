// A layer sliding in across the composition's edge, through fxhost as a
// user runs it, with each deliverable: every frame renders. Where the layer
// is off the composition the effect renders nothing, and the frame is clear;
// where it has come in, the frame shows the sheet.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "float_picture.h"
#include "fxhost_process.h"
#include "support/named_case.h"
#include "temp_folder.h"

namespace {

// 40 × 30 pixels from x = −200 to x = 70 over ten frames in a composition
// 64 wide: off it up to frame 6, coming in at frame 7.
constexpr int kFirstFrameIn = 7;

std::string write_scene(const std::string& folder, const std::string& effect) {
  const std::string path = folder + "/s.json";
  std::ofstream(path) << R"({ "format": "fxhost-scene", "version": 1, "effect": ")" << effect
                      << R"(",
    "composition": { "width": 64, "height": 48, "fps": 25, "frames": 10, "depth": 8 },
    "layers": [ { "name": "Plate", "kind": "solid", "width": 40, "height": 30,
                  "color": [1, 0.5, 0.25],
                  "position": { "keys": [ { "frame": 0, "value": [-200, 24, 0] },
                                          { "frame": 9, "value": [70, 24, 0] } ] } } ],
    "effect_layer": "Plate",
    "params": { "Subdivisions": 32, "Adaptive": false, "Antialiasing": 1 } })";
  return path;
}

bool clear(const Picture& picture) {
  for (float channel : picture.rgba)
    if (channel != 0.0f) return false;
  return true;
}

struct Deliverable {
  std::string name;
  std::string plugin;
  std::string effect;
};

class LayerSlidingIn : public ::testing::TestWithParam<Deliverable> {};

TEST_P(LayerSlidingIn, RendersEveryFrameClearWhereTheLayerIsOffTheComposition) {
  const std::string folder = new_folder("fxhost_sliding_");
  const std::string scene = write_scene(folder, GetParam().effect);
  const FxhostRun run = run_fxhost(
      {"render", GetParam().plugin, scene, "-o", folder + "/f_#.png", "--frames", "0-9"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (int frame = 0; frame <= 9; ++frame) {
    SCOPED_TRACE(frame);
    const Picture picture = read_picture(folder + "/f_" + std::to_string(frame) + ".png");
    if (frame < kFirstFrameIn) {
      // The layer's whole output, as it was asked for.
      EXPECT_EQ(picture.width, 40);
      EXPECT_EQ(picture.height, 30);
      EXPECT_TRUE(clear(picture));
    } else {
      EXPECT_FALSE(clear(picture));
    }
  }

  // The composition window of a frame without the layer: the overlay alone.
  const FxhostRun window =
      run_fxhost({"overlay", GetParam().plugin, scene, "--frame", "0", "-o", folder + "/w.png"});
  EXPECT_EQ(window.status, 0) << window.err;
}

INSTANTIATE_TEST_SUITE_P(
    Deliverables, LayerSlidingIn,
    ::testing::Values(Deliverable{"ondrafel_pro", ONDRAFEL_PLUGIN, "Tolvek Ondrafel Pro"},
                      Deliverable{"kalivrant", KALIVRANT_PLUGIN, "Tolvek Kalivrant"}),
    CaseName());

}  // namespace
