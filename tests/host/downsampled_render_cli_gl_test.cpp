// fxhost render of Tolvek Ondrafel Pro's demo scene at a lower resolution:
// the frame is the composition's size divided by the factor, and it shows
// what the full-size frame shows, scaled down. The two differ only where
// the smaller frame samples the layer and the edges of the sheet more
// coarsely: each pixel is compared with the mean of the full-size pixels it
// covers, by its channel furthest off, in 8-bit levels. Measured: a mean of
// 1.6 levels at a half and 2.0 at a third, nine pixels in ten within 2.5; a
// frame that shows the wrong part of the layer is some 45 levels off.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fxhost_process.h"
#include "temp_folder.h"

namespace {

const std::string kPlugin = ONDRAFEL_PLUGIN;
const std::string kExamples = EXAMPLES;

constexpr double kMeanLevels = 4.0;
constexpr double kNineInTenLevels = 6.0;

struct Image {
  int width = 0, height = 0;
  std::vector<float> rgba;  // 0 to 255
};

Image read_png(const std::string& path) {
  auto file = OIIO::ImageInput::open(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  const OIIO::ImageSpec& spec = file->spec();
  if (spec.nchannels != 4) throw std::runtime_error(path + " has no alpha");
  Image image{spec.width, spec.height, {}};
  std::vector<unsigned char> bytes(std::size_t(image.width) * image.height * 4);
  if (!file->read_image(0, 0, 0, 4, OIIO::TypeDesc::UINT8, bytes.data()))
    throw std::runtime_error("cannot read the pixels of " + path);
  image.rgba.assign(bytes.begin(), bytes.end());
  return image;
}

// The demo scene with its pictures found from anywhere, at `factor`, without
// antialiasing.
std::string write_scene(const std::string& folder, int factor) {
  std::ifstream demo(kExamples + "/demo.scene.json");
  nlohmann::json scene = nlohmann::json::parse(demo);
  for (nlohmann::json& layer : scene["layers"])
    if (layer.contains("image"))
      layer["image"] = kExamples + "/" + layer["image"].get<std::string>();
  if (factor > 1) scene["composition"]["downsample"] = {factor, factor};
  scene["params"]["Antialiasing"] = 1;  // none: a quarter of the passes
  const std::string path = folder + "/demo_" + std::to_string(factor) + ".json";
  std::ofstream(path) << scene.dump();
  return path;
}

Image render(const std::string& folder, int factor) {
  const std::string out = folder + "/demo_" + std::to_string(factor) + ".png";
  const FxhostRun run = run_fxhost({"render", kPlugin, write_scene(folder, factor), "-o", out});
  if (run.status != 0) throw std::runtime_error(run.err);
  return read_png(out);
}

TEST(FxhostDownsampledRender, ShowsTheFullSizeFrameScaledDown) {
  const std::string folder = new_folder("fxhost_downsampled_");
  const Image full = render(folder, 1);
  ASSERT_EQ(full.width, 960);
  ASSERT_EQ(full.height, 540);
  for (const int factor : {2, 3}) {
    SCOPED_TRACE(factor);
    const Image small = render(folder, factor);
    ASSERT_EQ(small.width, 960 / factor);
    ASSERT_EQ(small.height, 540 / factor);
    std::vector<double> off;
    for (int y = 0; y < small.height; ++y)
      for (int x = 0; x < small.width; ++x) {
        double worst = 0.0;
        for (int i = 0; i < 4; ++i) {
          double mean = 0.0;
          for (int v = y * factor; v < (y + 1) * factor; ++v)
            for (int u = x * factor; u < (x + 1) * factor; ++u)
              mean += full.rgba[(std::size_t(v) * full.width + u) * 4 + i];
          mean /= factor * factor;
          worst = std::max(worst,
                           std::abs(mean - small.rgba[(std::size_t(y) * small.width + x) * 4 + i]));
        }
        off.push_back(worst);
      }
    double sum = 0.0;
    for (double levels : off) sum += levels;
    std::sort(off.begin(), off.end());
    EXPECT_LE(sum / off.size(), kMeanLevels);
    EXPECT_LE(off[off.size() * 9 / 10], kNineInTenLevels);
  }
}

}  // namespace
