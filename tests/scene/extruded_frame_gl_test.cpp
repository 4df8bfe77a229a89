// Frames of the extruded sheet down the main render job's road: with side
// walls and soften edges the height map ends in a transparent border, so
// the walls along the layer's edges lean their normals outward by the
// alpha's fall there; without either, it repeats its edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame_road_rig.h"

namespace tolvek {
namespace {

using test::HostLayer;
using test::Rgba;
using test::RoadFrame;

constexpr int kWidth = 48;
constexpr int kHeight = 36;

class ExtrudedFrameTest : public test::FrameRoadTest {
 protected:
  static RoadFrame frame() {
    RoadFrame f;
    f.layer = std::make_shared<HostLayer>(0, kWidth, kHeight, [](int, int) {
      return Rgba{0.8f, 0.6f, 0.4f, 1.0f};
    });
    f.camera = test::make_camera(kWidth, kHeight);
    f.lights = test::lights_of({test::ambient_light(1.0f)});
    f.extrusion = 4.0f;
    f.side_walls = true;
    return f;
  }
};

// The opaque layer's alpha in its height map, filtered linearly, at texel
// coordinate x of a side of `size` texels: with a transparent border it
// falls to nothing across the half texel either side of the edge; a border
// that repeats the edge keeps it whole.
double alpha_along(double x, int size, bool transparent_border) {
  if (!transparent_border) return 1.0;
  return std::clamp(std::min(x + 0.5, size + 0.5 - x), 0.0, 1.0);
}

// The alpha's slope as the walls read it: the fourth-order difference of the
// samples one and two texels either side, negated, per unit of the
// parameter.
double alpha_slope(double parameter, int size, bool transparent_border) {
  const auto h = [&](int step) {
    return alpha_along(parameter * size + step, size, transparent_border);
  };
  return size * (h(2) / 12.0 - 2.0 * h(1) / 3.0 + 2.0 * h(-1) / 3.0 - h(-2) / 12.0);
}

TEST_F(ExtrudedFrameTest, BorderWallsLeanOutwardOnlyWithSoftenedEdges) {
  for (const bool soften : {true, false}) {
    SCOPED_TRACE(soften ? "soften edges" : "hard edges");
    RoadFrame f = frame();
    f.soften_edges = soften;
    test::PassLog log;
    f.tessellation = &log;
    render_road(f);
    const TessellationPassResult* front = log.last(TessellationPass::kFrontSurface);
    const TessellationPassResult* walls = log.last(TessellationPass::kSideWallSurface);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(walls, nullptr);
    // The flat sheet's frame is the same everywhere.
    const MeshVertex face = test::read_buffer<MeshVertex>(*front->buffer, 1, front->byte_offset)[0];
    const std::vector<MeshVertex> wall =
        test::read_buffer<MeshVertex>(*walls->buffer, 3 * walls->written, walls->byte_offset);
    ASSERT_GT(wall.size(), 0u);
    for (const MeshVertex& v : wall) {
      // The other direction's alpha scales each slope near the corners.
      const double dadu =
          alpha_slope(v.u, kWidth, soften) * alpha_along(v.v * kHeight, kHeight, soften);
      const double dadv =
          alpha_slope(v.v, kHeight, soften) * alpha_along(v.u * kWidth, kWidth, soften);
      // Rims move along the face's normal (front) or against it (back); the
      // lean is ten times the slope with no displacement height.
      const double side = v.position.z < 0.0f ? 1.0 : -1.0;
      const Vec3f expected = scaled(face.normal, side) +
                             scaled(scaled(face.tangent, dadu) + scaled(face.binormal, dadv), 10.0);
      // The sampler weighs its texels to a 256th.
      const double tolerance = 5e-3 * length(expected);
      ASSERT_NEAR(v.normal.x, expected.x, tolerance) << "at " << v.u << ", " << v.v;
      ASSERT_NEAR(v.normal.y, expected.y, tolerance) << "at " << v.u << ", " << v.v;
      ASSERT_NEAR(v.normal.z, expected.z, tolerance) << "at " << v.u << ", " << v.v;
    }
  }
}

// Without side walls soften edges changes nothing: the clip at 0.75 keeps
// the whole grid, whose rim would read half the edge's alpha from a
// transparent border.
TEST_F(ExtrudedFrameTest, WithoutSideWallsTheHeightMapRepeatsItsEdge) {
  RoadFrame f = frame();
  f.side_walls = false;
  f.soften_edges = true;
  f.alpha_clip_level = 0.75f;
  const test::RoadResult result = render_road(f);
  // The default 2 × 2 grid at 40 subdivisions, uncut.
  EXPECT_EQ(result.triangles, 3200);
  for (const auto& corner :
       {std::pair{0, 0}, std::pair{47, 0}, std::pair{0, 35}, std::pair{47, 35}})
    EXPECT_NEAR(result.image.at(corner.first, corner.second)[3], 1.0, test::tolerance_of(0))
        << corner.first << ", " << corner.second;
}

}  // namespace
}  // namespace tolvek
