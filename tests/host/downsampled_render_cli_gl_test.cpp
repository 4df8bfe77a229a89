// fxhost render of Tolvek Ondrafel Pro's demo scene at a lower resolution:
// the frame is the composition's size divided by the factor of each side,
// and it shows what the full-size frame shows, scaled down. The two differ
// only where the smaller frame samples the layer and the edges of the sheet
// more coarsely: each pixel is compared with the mean of the full-size
// pixels it covers, by its channel furthest off, in 8-bit levels. Measured:
// a mean of 1.6 levels at a half and 2.0 at a third, 1.0 at a half across
// only and 1.9 at a third down only, nine pixels in ten within 2.7; a frame
// that shows the wrong part of the layer is some 45 levels off, one whose
// layer is scaled down by the other side's factor 40 or more.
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

// The factors a frame is rendered at, across and down.
struct Factors {
  int x = 1, y = 1;
  std::string name() const { return std::to_string(x) + "x" + std::to_string(y); }
};

// The demo scene with its pictures found from anywhere, at `factors`,
// without antialiasing.
std::string write_scene(const std::string& folder, const Factors& factors) {
  std::ifstream demo(kExamples + "/demo.scene.json");
  nlohmann::json scene = nlohmann::json::parse(demo);
  for (nlohmann::json& layer : scene["layers"])
    if (layer.contains("image"))
      layer["image"] = kExamples + "/" + layer["image"].get<std::string>();
  if (factors.x > 1 || factors.y > 1) scene["composition"]["downsample"] = {factors.x, factors.y};
  scene["params"]["Antialiasing"] = 1;  // none: a quarter of the passes
  const std::string path = folder + "/demo_" + factors.name() + ".json";
  std::ofstream(path) << scene.dump();
  return path;
}

Image render(const std::string& folder, const Factors& factors) {
  const std::string out = folder + "/demo_" + factors.name() + ".png";
  const FxhostRun run = run_fxhost({"render", kPlugin, write_scene(folder, factors), "-o", out});
  if (run.status != 0) throw std::runtime_error(run.err);
  return read_png(out);
}

TEST(FxhostDownsampledRender, ShowsTheFullSizeFrameScaledDown) {
  const std::string folder = new_folder("fxhost_downsampled_");
  const Image full = render(folder, {});
  ASSERT_EQ(full.width, 960);
  ASSERT_EQ(full.height, 540);
  // Unequal factors scale each side by its own.
  for (const Factors& f : {Factors{2, 2}, Factors{3, 3}, Factors{2, 1}, Factors{1, 3}}) {
    SCOPED_TRACE(f.name());
    const Image small = render(folder, f);
    ASSERT_EQ(small.width, 960 / f.x);
    ASSERT_EQ(small.height, 540 / f.y);
    std::vector<double> off;
    for (int y = 0; y < small.height; ++y)
      for (int x = 0; x < small.width; ++x) {
        double worst = 0.0;
        for (int i = 0; i < 4; ++i) {
          double mean = 0.0;
          for (int v = y * f.y; v < (y + 1) * f.y; ++v)
            for (int u = x * f.x; u < (x + 1) * f.x; ++u)
              mean += full.rgba[(std::size_t(v) * full.width + u) * 4 + i];
          mean /= f.x * f.y;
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
