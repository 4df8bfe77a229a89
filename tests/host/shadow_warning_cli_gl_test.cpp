// fxhost render of Tolvek Ondrafel Pro under more shadow-casting lights than
// there are shadow sources: the first frame ends with the warning, once,
// and the next frames are drawn with the sources of the first twelve
// lights, as a composition whose other lights cast no shadow is.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fxhost_process.h"
#include "temp_folder.h"

namespace {

const std::string kPlugin = ONDRAFEL_PLUGIN;

// Thirteen parallel lights, faint enough that their sum stays below white:
// twelve from the front left, the last from further left. A copy of the
// sheet behind and to the right of it takes their shadows where it shows
// beside the sheet. The lights numbered `first` to `last` cast shadows.
std::string write_scene(const std::string& folder, const std::string& name, int first, int last) {
  nlohmann::json lights = nlohmann::json::array();
  for (int i = 1; i <= 13; ++i)
    lights.push_back({{"name", "Light " + std::to_string(i)},
                      {"kind", "light"},
                      {"light", "parallel"},
                      {"intensity", 5},
                      {"casts_shadows", first <= i && i <= last},
                      {"shadow_darkness", 100},
                      {"position", {i < 13 ? -152 : -552, 24, -400}}});
  nlohmann::json layers = lights;
  layers.push_back({{"name", "Sheet"},
                    {"kind", "solid"},
                    {"width", 96},
                    {"height", 48},
                    {"color", {0.9, 0.8, 0.7}}});
  const nlohmann::json scene = {
      {"format", "fxhost-scene"},
      {"version", 1},
      {"effect", "Tolvek Ondrafel Pro"},
      {"composition", {{"width", 96}, {"height", 48}, {"fps", 25}, {"frames", 3}, {"depth", 8}}},
      {"layers", layers},
      {"effect_layer", "Sheet"},
      {"params",
       {{"Tie to layer", false},
        {"Subdivisions", 32},
        {"Antialiasing", 1},
        {"Scale X", 40},
        {"Scale Y", 40},
        {"Instances", 2},
        {"Instance Offset X", 30},
        {"Instance Offset Z", 40}}}};
  const std::string path = folder + "/" + name + ".json";
  std::ofstream(path) << scene.dump(1);
  return path;
}

// The file's pixels, channel by channel.
std::vector<unsigned char> pixels_of(const std::string& path) {
  auto file = OIIO::ImageInput::open(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  const OIIO::ImageSpec& layout = file->spec();
  std::vector<unsigned char> pixels(std::size_t(layout.width) * layout.height * layout.nchannels);
  if (!file->read_image(0, 0, 0, layout.nchannels, OIIO::TypeDesc::UINT8, pixels.data()))
    throw std::runtime_error("cannot read the pixels of " + path);
  return pixels;
}

// One frame of a scene, rendered alone.
std::vector<unsigned char> render_alone(const std::string& folder, const std::string& name,
                                        int first, int last) {
  const std::string out = folder + "/" + name + ".png";
  const FxhostRun run = run_fxhost(
      {"render", kPlugin, write_scene(folder, name, first, last), "-o", out, "--frame", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  return pixels_of(out);
}

std::size_t differing_channels(const std::vector<unsigned char>& a,
                               const std::vector<unsigned char>& b) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
  return count;
}

TEST(ShadowWarning, ThirteenShadowingLightsWarnOnceThenDrawTheFirstTwelvesShadows) {
  const std::string folder = new_folder("fxhost_shadows_");
  const FxhostRun run = run_fxhost({"render", kPlugin, write_scene(folder, "all", 1, 13), "-o",
                                    folder + "/all_#.png", "--frames", "0-2"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "fxhost: frame 0 failed: Warning:Too many shadow sources.\\n"
            "Maximum of 12 shadow sources supported.\\n"
            "A Point Light close to an object uses 6 shadow sources.\\n"
            "Prefer using Parallel and Spot Lights.\\n"
            "This warning will be disabled until next session.\n"
            "fxhost: 1 of 3 frames failed\n");
  // The warning leaves the first frame undrawn.
  EXPECT_EQ(entries(folder), (std::vector<std::string>{"all.json", "all_1.png", "all_2.png"}));

  const std::vector<unsigned char> first_twelve = render_alone(folder, "first_twelve", 1, 12);
  const std::vector<unsigned char> none = render_alone(folder, "none", 0, 0);
  const std::vector<unsigned char> last_twelve = render_alone(folder, "last_twelve", 2, 13);
  // The shadows show, and which lights cast them shows too.
  ASSERT_GT(differing_channels(first_twelve, none), 100u);
  ASSERT_GT(differing_channels(first_twelve, last_twelve), 100u);
  for (const char* frame : {"all_1.png", "all_2.png"})
    EXPECT_TRUE(pixels_of(folder + "/" + frame) == first_twelve) << frame;
}

}  // namespace
