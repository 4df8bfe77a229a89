// Whole frames down the main render job's road at every bit depth, read
// back in the host's straight format and checked against formulas worked
// out here: the layer reproduced under the ambient stand-in, a parallel
// light, two to four transparent sheets peeled, jitter softening an edge, a
// cropped window, a displacement view of no area, and the stages a measured
// frame reports, and a repeated frame finding its targets in the pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame_road_rig.h"
#include "scene/dual_peeling_oit_renderer.h"
#include "scene/renderer_chain.h"

namespace tolvek {
namespace {

using test::expect_near;
using test::HostLayer;
using test::Image;
using test::Pixel;
using test::Rgba;
using test::RoadFrame;

constexpr int kWidth = 48;
constexpr int kHeight = 36;

const std::vector<Pixel> kInterior = {{5, 6}, {40, 3}, {11, 30}, {27, 14}, {44, 31}};

class FrameRoadTest : public test::FrameRoadTest {
 protected:
  RoadFrame frame(int bit_depth) {
    RoadFrame f;
    f.bit_depth = bit_depth;
    f.layer = std::make_shared<HostLayer>(bit_depth, kWidth, kHeight, test::gentle_gradient);
    f.camera = test::make_camera(kWidth, kHeight);
    f.lights = test::lights_of({test::ambient_light(1.0f)});
    return f;
  }
};

// Antialiasing as the host's quality popup sets it, without jitter.
struct AntialiasingCase {
  std::string name;
  std::uint64_t hw_samples;
};

struct DepthAndAntialiasing {
  int bit_depth;
  AntialiasingCase antialiasing;
};

class AmbientTest : public FrameRoadTest,
                    public ::testing::WithParamInterface<DepthAndAntialiasing> {};

TEST_P(AmbientTest, TheAmbientStandInReproducesTheLayer) {
  RoadFrame f = frame(GetParam().bit_depth);
  f.hw_samples = GetParam().antialiasing.hw_samples;
  const test::RoadResult result = render_road(f);
  for (const Pixel& p : kInterior)
    expect_near(f.bit_depth, result.image.at(p.first, p.second), f.layer->texel(p.first, p.second),
                p);
  // The default 2 × 2 grid at 40 subdivisions: 40 × 40 quads of two
  // triangles, one instance.
  EXPECT_EQ(result.triangles, 3200);
}

TEST_P(AmbientTest, AParallelLightAlongTheNormalAddsItsDiffuseShare) {
  RoadFrame f = frame(GetParam().bit_depth);
  f.hw_samples = GetParam().antialiasing.hw_samples;
  f.lights =
      test::lights_of({test::ambient_light(0.2f), test::lamp(kDirectionalLight, 5, 7, -500, 0.6f)});
  f.material.diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
  const Image image = render_road(f).image;
  for (const Pixel& p : kInterior) {
    Rgba expected = f.layer->texel(p.first, p.second);
    // ambient 0.2 × decal + diffuse 0.6 × material 0.5 × decal.
    for (int c = 0; c < 3; ++c) expected[c] *= 0.2f + 0.6f * 0.5f;
    expect_near(f.bit_depth, image.at(p.first, p.second), expected, p);
  }
}

std::vector<DepthAndAntialiasing> ambient_params() {
  std::vector<DepthAndAntialiasing> params;
  for (int depth : {0, 1, 2})
    for (const AntialiasingCase& aa :
         {AntialiasingCase{"no_antialiasing", 0}, AntialiasingCase{"four_samples", 4}})
      params.push_back({depth, aa});
  return params;
}

INSTANTIATE_TEST_SUITE_P(Frames, AmbientTest, ::testing::ValuesIn(ambient_params()),
                         [](const auto& info) {
                           return info.param.antialiasing.name + "_" +
                                  test::bit_depth_name(info.param.bit_depth);
                         });

// A layer of upright stripes, each of its own colour and alpha.
constexpr Rgba kStripes[] = {
    {0.9f, 0.2f, 0.1f, 0.5f},
    {0.1f, 0.3f, 0.8f, 0.6f},
    {0.2f, 0.8f, 0.3f, 0.4f},
    {0.7f, 0.6f, 0.9f, 0.7f},
};

// Straight result of premultiplied front-to-back "over".
Rgba over(const Rgba& front, const Rgba& back) {
  const double alpha = front[3] + (1.0 - front[3]) * back[3];
  Rgba out{};
  for (int c = 0; c < 3; ++c)
    out[c] =
        static_cast<float>((front[3] * front[c] + (1.0 - front[3]) * back[3] * back[c]) / alpha);
  out[3] = static_cast<float>(alpha);
  return out;
}

struct PeelCase {
  std::string name;
  int sheets;
  int layers;
  // Peel passes the chain runs for these sheets.
  int passes;
};

struct PeelParam {
  int bit_depth;
  PeelCase peel;
};

void PrintTo(const PeelParam& p, std::ostream* out) {
  *out << p.peel.name << " at " << test::bit_depth_name(p.bit_depth);
}

class PeelingTest : public FrameRoadTest, public ::testing::WithParamInterface<PeelParam> {};

// n copies of a layer of n stripes, each copy a stripe to the right of the
// one before and 40 pixels behind it: across the composition the copies
// overlap one to n deep, each showing another stripe, so that every layer
// behind the first must be weighted by what the layers in front let
// through.
TEST_P(PeelingTest, OverlappingTransparentSheetsComposeFrontToBack) {
  const int n = GetParam().peel.sheets;
  const int stripe = kWidth / n;
  RoadFrame f = frame(GetParam().bit_depth);
  f.layer = std::make_shared<HostLayer>(f.bit_depth, kWidth, kHeight,
                                        [&](int x, int) { return kStripes[x / stripe]; });
  f.camera = test::make_camera(kWidth * 2, kHeight, true);
  f.comp = {kWidth * 2, kHeight};
  f.position = {-kWidth / 4.0, 0, 0};
  f.instancing->count = n;
  f.instancing->offset.base = {static_cast<double>(stripe), 0, 40};
  f.peel_layers = GetParam().peel.layers;
  const Image image = render_road(f).image;

  // The front copy starts at x 12; stripe boundaries of all copies fall
  // on x 12 + k × stripe, and between two of them copy j shows its stripe
  // k − j. Each marker keeps two pixels from a boundary.
  constexpr int kLeft = kWidth / 4;
  std::vector<std::pair<Pixel, Rgba>> markers = {{{5, 5}, Rgba{0, 0, 0, 0}},
                                                 {{kLeft - 3, 30}, Rgba{0, 0, 0, 0}}};
  for (int k = 0; k < 2 * n - 1; ++k) {
    Rgba expected = {0, 0, 0, 0};
    for (int j = std::min(k, n - 1); j >= std::max(0, k - n + 1); --j)
      expected = over(kStripes[k - j], expected);
    for (int x : {kLeft + k * stripe + 2, kLeft + (k + 1) * stripe - 3})
      for (int y : {5, 18, 30}) markers.push_back({{x, y}, expected});
  }
  // The peeling blenders of 8-bit frames round once per layer, and the
  // straight output divides what they round by alpha: two steps at most
  // for these alphas (1.5 seen).
  for (const auto& [pixel, expected] : markers)
    expect_near(f.bit_depth, image.at(pixel.first, pixel.second), expected, pixel, 2.0);

  RendererSpec description;
  description.engine = &engine();
  description.bit_depth = f.bit_depth;
  description.displacement = true;
  description.peel_layers = GetParam().peel.layers;
  const auto chain = acquire_renderer(description);
  const auto* peeling = dynamic_cast<DualPeelingOITRendererAdaptor*>(chain->get_base().get());
  ASSERT_NE(peeling, nullptr);
  EXPECT_EQ(peeling->get_passes_run(), GetParam().peel.passes);
}

std::vector<PeelParam> peel_params() {
  std::vector<PeelParam> params;
  for (int depth : {0, 1, 2})
    for (const PeelCase& peel : {
             PeelCase{"two_sheets_two_layers", 2, 2, 1},
             PeelCase{"two_sheets_four_layers", 2, 4, 3},
             PeelCase{"two_sheets_adaptive", 2, -1, 2},
             // The middle sheet is peeled in the second pass, into the front.
             PeelCase{"three_sheets_four_layers", 3, 4, 3},
             PeelCase{"three_sheets_adaptive", 3, -1, 2},
             PeelCase{"four_sheets_four_layers", 4, 4, 3},
             PeelCase{"four_sheets_adaptive", 4, -1, 3},
         })
      params.push_back({depth, peel});
  return params;
}

INSTANTIATE_TEST_SUITE_P(Sheets, PeelingTest, ::testing::ValuesIn(peel_params()),
                         [](const auto& info) {
                           return info.param.peel.name + "_" +
                                  test::bit_depth_name(info.param.bit_depth);
                         });

class BitDepthTest : public FrameRoadTest, public ::testing::WithParamInterface<int> {};

std::string depth_name(const ::testing::TestParamInfo<int>& info) {
  return test::bit_depth_name(info.param);
}

// A layer half the composition's width whose right edge falls 0.4 pixel
// into column 36: the column's centre lies 0.1 pixel outside. Of the four
// jittered views (x offsets -0.29, -0.21, +0.20, +0.30) the two shifted
// right cover it.
TEST_P(BitDepthTest, JitteredViewsSoftenAnEdgeThatOneViewKeepsHard) {
  const struct {
    const char* name;
    std::uint64_t jitter_views;
    float edge_alpha;
  } cases[] = {{"one view", 0, 0.0f}, {"four jittered views", 4, 0.5f}};
  for (const auto& c : cases) {
    RoadFrame f = frame(GetParam());
    f.layer = std::make_shared<HostLayer>(f.bit_depth, kWidth / 2, kHeight, test::gentle_gradient);
    f.position = {0.4, 0, 0};
    f.jitter_views = c.jitter_views;
    const Image image = render_road(f).image;
    for (int y : {4, 17, 30}) {
      EXPECT_NEAR(image.at(36, y)[3], c.edge_alpha, test::tolerance_of(f.bit_depth))
          << c.name << " at row " << y;
      EXPECT_NEAR(image.at(34, y)[3], 1.0, test::tolerance_of(f.bit_depth)) << c.name;
      EXPECT_NEAR(image.at(38, y)[3], 0.0, test::tolerance_of(f.bit_depth)) << c.name;
    }
  }
}

// A part of the frame is the same part of the whole frame's pixels: the
// view moves, it is not squeezed into the smaller output.
TEST_P(BitDepthTest, AWindowRendersTheCropOfTheWholeFrame) {
  RoadFrame f = frame(GetParam());
  f.lights =
      test::lights_of({test::ambient_light(0.3f), test::lamp(kPointLight, 10, 10, -30, 0.9f)});
  f.material.diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
  f.hw_samples = 4;
  const Image whole = render_road(f).image;
  f.window = FrameWindow{8, 6, 20, 14, kWidth, kHeight};
  const Image part = render_road(f).image;
  ASSERT_EQ(part.width(), 20);
  ASSERT_EQ(part.height(), 14);
  for (int y = 0; y < part.height(); ++y)
    for (int x = 0; x < part.width(); ++x)
      expect_near(f.bit_depth, part.at(x, y), whole.at(x + 8, y + 6), Pixel{x, y});
}

// A displacement layer the host hands over with pixels but no width or
// height: the frame renders as if there were none, and no texture of no
// area takes one of the texture pool's few descriptions from the layers
// the next frame uploads again.
TEST_P(BitDepthTest, ADisplacementViewOfNoAreaCountsAsAbsent) {
  std::vector<float> pixels(4 * 8);
  for (const TSize2D<int> size : {TSize2D<int>{0, 8}, TSize2D<int>{8, 0}}) {
    RoadFrame f = frame(GetParam());
    f.displacement = std::make_shared<HostBuffer2dArrayAccessor<float>>(
        pixels.data(), size.width, size.height, 16 * static_cast<std::uint64_t>(size.width),
        kFourChannels);
    const Image image = render_road(f).image;
    for (const Pixel& p : kInterior)
      expect_near(f.bit_depth, image.at(p.first, p.second), f.layer->texel(p.first, p.second), p);
    for (const TextureSpec& key : engine().get_texture_pool().keys())
      EXPECT_TRUE(key.width > 0 && key.height > 0) << key.width << " x " << key.height;
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, BitDepthTest, ::testing::Values(0, 1, 2), depth_name);

class StageNames : public IFrameStageObserver {
 public:
  void stage_done(const char* stage) override { names.emplace_back(stage); }
  std::vector<std::string> names;
};

// A measured frame names each stage as its GPU work ends, once per view
// where the chain runs it per view, and draws the same pixels as a frame
// nobody measures.
TEST_F(FrameRoadTest, AMeasuredFrameReportsEachStageAndDrawsTheSamePixels) {
  using Names = std::vector<std::string>;
  const Names per_view = {"lighting passes", "multisample resolve", "integration"};
  const auto views = [&](int n) {
    Names names;
    for (int i = 0; i < n; ++i) names.insert(names.end(), per_view.begin(), per_view.end());
    names.push_back("integration");
    return names;
  };
  const struct {
    const char* name;
    std::uint64_t hw_samples;
    std::uint64_t jitter_views;
    std::optional<std::int32_t> peel_layers;
    Names chain;
  } cases[] = {
      {"one multisampled view", 4, 0, std::nullopt, per_view},
      {"four jittered views", 4, 4, std::nullopt, views(4)},
      {"two peeled layers", 0, 0, 2, {"peeling", "integration"}},
  };
  for (const auto& c : cases) {
    RoadFrame f = frame(0);
    f.lights =
        test::lights_of({test::ambient_light(0.3f), test::lamp(kPointLight, 10, 10, -30, 0.9f)});
    f.hw_samples = c.hw_samples;
    f.jitter_views = c.jitter_views;
    f.peel_layers = c.peel_layers;
    const Image plain = render_road(f).image;
    StageNames stages;
    f.stages = &stages;
    const Image measured = render_road(f).image;

    Names expected = {"upload and height map", "tessellation", "shadow maps"};
    expected.insert(expected.end(), c.chain.begin(), c.chain.end());
    expected.push_back("read-back");
    EXPECT_EQ(stages.names, expected) << c.name;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x)
        ASSERT_EQ(measured.at(x, y), plain.at(x, y)) << c.name << " at " << x << ", " << y;
  }
}

// The frame's own targets and the tessellation's feedback target together
// are more sizes than the target pool keeps; a repeat must still find them
// all. (The buffers are not counted here: each frame of this rig makes its
// tessellator, and with it its grid, anew.)
TEST_F(FrameRoadTest, ARepeatedFrameMakesNoTargetOrTexture) {
  const auto made = [&] {
    return engine().get_render_target_pool().created() +
           engine().get_feedback_target_pool().created() + engine().get_texture_pool().created();
  };
  RoadFrame f = frame(0);
  f.hw_samples = 4;
  f.jitter_views = 4;
  render_road(f);
  const std::uint64_t before = made();
  render_road(f);
  EXPECT_EQ(made(), before);
}

}  // namespace
}  // namespace tolvek
