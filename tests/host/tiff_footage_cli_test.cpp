// TIFF footage as other programs write it, rendered by fxhost with the
// rendering stand-in (which swaps red and blue): each frame is its PNG
// twin, to within a step of the twin's depth.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fxhost_process.h"
#include "temp_folder.h"
#include "tiff_variants.h"

namespace {

// Four float channels; a file without alpha is opaque.
std::vector<float> rgba_of(const std::string& path, int& width, int& height) {
  // Reads every channel as float, then widens each pixel to four: with fewer than three channels
  // the first is copied to red, green and blue, and alpha comes from the last channel only when
  // there are two or four channels, otherwise 1. For example, a grey-and-alpha pixel {0.5, 0.25}
  // becomes {0.5, 0.5, 0.5, 0.25}.
  auto file = OIIO::ImageInput::open(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  const OIIO::ImageSpec spec = file->spec();
  width = spec.width;
  height = spec.height;
  const int channels = spec.nchannels;
  std::vector<float> read(std::size_t(width) * height * channels);
  if (!file->read_image(0, 0, 0, channels, OIIO::TypeDesc::FLOAT, read.data()))
    throw std::runtime_error("cannot read the pixels of " + path);
  std::vector<float> rgba;
  for (std::size_t p = 0; p < read.size() / channels; ++p) {
    const float* in = &read[p * channels];
    const bool grey = channels < 3;
    const bool alpha = channels == 2 || channels == 4;
    rgba.insert(rgba.end(), {in[0], grey ? in[0] : in[1], grey ? in[0] : in[2],
                             alpha ? in[channels - 1] : 1.0f});
  }
  return rgba;
}

class RenderedTiffFootage : public ::testing::TestWithParam<TiffVariant> {};

TEST_P(RenderedTiffFootage, IsItsPngTwin) {
  const TiffVariant& v = GetParam();
  const std::string folder = new_folder("tiff_footage_cli_");
  // The TIFF and its PNG twin are written side by side, so the scene's relative "image.tif"
  // resolves to this folder.
  write_tiff_variant(v, folder + "/image.tif", folder + "/twin.png");
  write_file(folder + "/s.json", R"({ "format": "fxhost-scene", "version": 1,
    "effect": "Test Plugin",
    "composition": { "width": 64, "height": 36, "fps": 25, "frames": 1, "depth": 32 },
    "layers": [ { "name": "Footage", "kind": "footage", "image": "image.tif" } ],
    "effect_layer": "Footage" })");
  const FxhostRun run =
      run_fxhost({"render", TEST_PLUGIN_RENDER, folder + "/s.json", "-o", folder + "/f.exr"});
  // A failed render stops the test here, as the frame file would not exist to read.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  int width = 0, height = 0, twin_width = 0, twin_height = 0;
  const std::vector<float> frame = rgba_of(folder + "/f.exr", width, height);
  const std::vector<float> twin = rgba_of(folder + "/twin.png", twin_width, twin_height);
  ASSERT_EQ(width, twin_width);
  ASSERT_EQ(height, twin_height);
  double worst = 0;
  // Frame channel i is compared with twin channel 2 - i, so red meets blue and green meets green,
  // while alpha (3) stays in place; for example, i = 0 reads twin index p * 4 + 2.
  for (std::size_t p = 0; p < twin.size() / 4; ++p)
    for (int i = 0; i < 4; ++i)
      worst =
          std::max(worst, std::abs(double(frame[p * 4 + i]) - twin[p * 4 + (i == 3 ? 3 : 2 - i)]));
  // The bound is one twin step, and the message gives the worst error in such steps.
  EXPECT_LE(worst, twin_step(v)) << worst / twin_step(v) << " steps off";
}

// Each instance is named after its variant, so a failing layout is named in the output.
INSTANTIATE_TEST_SUITE_P(Layouts, RenderedTiffFootage, ::testing::ValuesIn(tiff_variants()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
