// fxhost render of Tolvek Ondrafel Pro in compositions a few pixels across:
// the composition's default camera stands 1.39 times the composition's
// width from the layer, so in a composition one pixel wide it is 1.39
// pixels from the sheet, and in one 15 pixels wide 0.83 pixels from the
// sheet raised by the default "Displace Height" of 20. A camera that near
// still sees what lies before it: the frame shows the footage's colour in
// every pixel, in a row or a column or a single pixel alike. A sheet raised
// past the camera lies behind it, and nothing of it is drawn.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "float_picture.h"
#include "fxhost_process.h"
#include "support/named_case.h"
#include "temp_folder.h"

namespace {

// The footage's one colour, 8 bits a channel, opaque.
constexpr unsigned char kColour[3] = {200, 100, 50};

// A frame's colour is the footage's to within this (of 1): the views that
// antialiasing accumulates all see the one colour.
constexpr double kColourTolerance = 0.5 / 255;
// A pixel of the composition's edge is covered by the jittered views that
// do not shift the sheet off it: at the least half of them in a composition
// of one pixel, whose four sides are all the sheet's edges.
constexpr double kLeastEdgeAlpha = 0.5;

void write_flat_png(const std::string& path, int width, int height) {
  std::vector<unsigned char> pixels;
  for (int p = 0; p < width * height; ++p)
    pixels.insert(pixels.end(), {kColour[0], kColour[1], kColour[2], 255});
  auto file = OIIO::ImageOutput::create(path);
  OIIO::ImageSpec spec(width, height, 4, OIIO::TypeDesc::UINT8);
  if (!file || !file->open(path, spec) ||
      !file->write_image(OIIO::TypeDesc::UINT8, pixels.data()) || !file->close())
    throw std::runtime_error("cannot write " + path);
}

struct Narrow {
  std::string name;
  int width, height;
  // "Displace Height", or none for its default of 20.
  const double* displace_height;
  bool behind_the_camera = false;
};

constexpr double kFlat = 0.0;

class NarrowComposition : public ::testing::TestWithParam<Narrow> {};

TEST_P(NarrowComposition, ShowsItsLayerInEveryPixelOrNoneBehindTheCamera) {
  const Narrow& c = GetParam();
  const std::string folder = new_folder("fxhost_narrow_");
  write_flat_png(folder + "/flat.png", c.width, c.height);
  nlohmann::json scene = {
      {"format", "fxhost-scene"},
      {"version", 1},
      {"effect", "Tolvek Ondrafel Pro"},
      {"composition",
       {{"width", c.width}, {"height", c.height}, {"fps", 25}, {"frames", 1}, {"depth", 32}}},
      {"layers", {{{"name", "Flat"}, {"kind", "footage"}, {"image", "flat.png"}}}},
      {"effect_layer", "Flat"}};
  if (c.displace_height) scene["params"]["Displace Height"] = *c.displace_height;
  write_file(folder + "/s.json", scene.dump());
  const FxhostRun run =
      run_fxhost({"render", ONDRAFEL_PLUGIN, folder + "/s.json", "-o", folder + "/f.exr"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The file holds the output world's values as they are.
  const Picture frame = read_picture(folder + "/f.exr");
  ASSERT_EQ(frame.width, c.width);
  ASSERT_EQ(frame.height, c.height);
  if (c.behind_the_camera) {
    for (float v : frame.rgba) ASSERT_EQ(v, 0.0f);
    return;
  }
  for (int p = 0; p < c.width * c.height; ++p) {
    const float* pixel = &frame.rgba[std::size_t(p) * 4];
    SCOPED_TRACE("pixel " + std::to_string(p % c.width) + ", " + std::to_string(p / c.width));
    ASSERT_GE(pixel[3], kLeastEdgeAlpha);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pixel[i], kColour[i] / 255.0, kColourTolerance) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NarrowComposition,
    ::testing::Values(Narrow{"one_pixel_across", 1, 17, &kFlat},
                      Narrow{"one_pixel_down", 17, 1, &kFlat}, Narrow{"one_pixel", 1, 1, &kFlat},
                      // The raised sheet fills the view, 0.83 pixels before the camera.
                      Narrow{"fifteen_across_raised", 15, 17, nullptr},
                      Narrow{"one_down_raised", 17, 1, nullptr},
                      // Raised 20 pixels towards a camera 1.39 pixels away.
                      Narrow{"one_across_raised", 1, 17, nullptr, true}),
    CaseName());

}  // namespace
