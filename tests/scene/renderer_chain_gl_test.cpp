// Pooled renderer chains drawing real frames: the shader type that culls
// drops the layer turned away from the camera, in colour and in depth, and
// a chain handed out again for another number of antialiasing views
// integrates that many.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "frame_road_rig.h"
#include "scene/jitter_tables.h"
#include "scene/renderer_chain.h"

namespace tolvek {
namespace {

using test::expect_near;
using test::HostLayer;
using test::Image;
using test::LitFrame;
using test::Pixel;
using test::Rgba;

constexpr int kWidth = 48;
constexpr int kHeight = 36;

class RendererChainTest : public test::FrameRoadTest {};

struct CullingCase {
  std::string name;
  bool depth_mode;
  int shader_type;
  bool culls;
};

void PrintTo(const CullingCase& c, std::ostream* out) { *out << c.name; }

class BackFaceTest : public RendererChainTest, public ::testing::WithParamInterface<CullingCase> {};

// The layer facing the camera, then turned half round about y: seen from
// behind it is mirrored left to right, unless its back faces are culled.
TEST_P(BackFaceTest, OnlyTheCullingShaderTypeDropsTheLayerTurnedAway) {
  const CullingCase& c = GetParam();
  RendererSpec description;
  description.engine = &engine();
  description.bit_depth = 0;
  description.shader_type = c.shader_type;
  description.depth_mode = c.depth_mode;
  for (const bool turned : {false, true}) {
    LitFrame f;
    f.layer = std::make_shared<HostLayer>(0, kWidth, kHeight, test::own_colours);
    f.camera = test::make_camera(kWidth, kHeight);
    f.lights = test::lights_of({test::ambient_light(1.0f)});
    f.rotation = {0, turned ? 180.0 : 0.0, 0};
    const std::shared_ptr<RendererAllocationProxy> chain = acquire_renderer(description);
    NeverAbort abort;
    const MaterialShadingSettings shading(0.0f, false);
    const DisplacementSettings displacement;
    const Image image = render(f, [&](const DrawnScene& scene, RenderTarget& target) {
      chain->render(scene.graph, abort, scene.camera, scene.lights, scene.shadows, 0, shading,
                    scene.deformation, {0, 0}, displacement, target);
    });
    for (const Pixel& p : {Pixel{3, 5}, {40, 2}, {11, 32}, {27, 12}}) {
      const std::string where = std::string(turned ? "turned away" : "facing") + ", " + test::at(p);
      Rgba expected = {0, 0, 0, 0};
      if (!(turned && c.culls)) {
        // The layer in the composition's plane: its eye depth is the zoom,
        // the focus distance, halved.
        expected = c.depth_mode ? Rgba{0.5f, 0.5f, 0.5f, 1.0f}
                                : f.layer->texel(turned ? kWidth - 1 - p.first : p.first, p.second);
      }
      expect_near(0, image.at(p.first, p.second), expected, where);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Chains, BackFaceTest,
                         ::testing::Values(CullingCase{"lit_two_sided", false, 0, false},
                                           CullingCase{"lit_culling", false, 3, true},
                                           CullingCase{"depth_two_sided", true, 0, false},
                                           CullingCase{"depth_culling", true, 3, true}),
                         [](const auto& info) { return info.param.name; });

// A layer whose right edge falls 0.37 pixel into column 36: the column's
// centre lies 0.13 pixel outside, and is covered in each view whose jitter
// moves the picture right by more than that.
double covered_share(std::uint64_t views) {
  const JitterTable table = jitter_table_for(static_cast<unsigned>(views));
  int covering = 0;
  for (std::size_t i = 0; i < table.size; ++i) covering += table.offsets[i].x > 0.13f ? 1 : 0;
  return static_cast<double>(covering) / static_cast<double>(table.size);
}

TEST_F(RendererChainTest, AChainHandedOutAgainIntegratesTheViewsOfItsFrame) {
  ASSERT_NE(covered_share(4), covered_share(8));
  RendererSpec description;
  description.engine = &engine();
  description.bit_depth = 0;
  // The frame's height map is always there.
  description.displacement = true;
  const IRenderer* first_base = nullptr;
  for (const std::uint64_t views : {4, 8, 4}) {
    test::RoadFrame f;
    f.layer = std::make_shared<HostLayer>(0, kWidth / 2, kHeight, [](int, int) {
      return Rgba{0.8f, 0.6f, 0.4f, 1.0f};
    });
    f.camera = test::make_camera(kWidth, kHeight);
    f.lights = test::lights_of({test::ambient_light(1.0f)});
    f.position = {0.37, 0, 0};
    f.jitter_views = views;
    const Image image = render_road(f).image;
    for (int y : {4, 17, 30})
      EXPECT_NEAR(image.at(36, y)[3], covered_share(views), test::tolerance_of(0))
          << views << " views, row " << y;

    // The frames share one chain: the view count is not part of its key.
    description.jitter_views = static_cast<int>(views);
    const IRenderer* base = acquire_renderer(description)->get_base().get();
    if (first_base == nullptr) first_base = base;
    EXPECT_EQ(base, first_base) << views << " views";
  }
}

}  // namespace
}  // namespace tolvek
