// Tessellations at the size of the buffers: refinement stops at a quarter
// of the capacity and the alpha clip after it drops nothing, and contour
// walls beyond the side-wall capacity are all kept. Each pushes more than
// a million triangles through llvmpipe.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "scene/tessellation_capacity.h"
#include "tessellation_rig.h"

namespace tolvek {
namespace {

using test::PassLog;
using test::TessellationTest;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A reproducible value in [0, 1) per texel.
float texel_noise(int x, int y, std::uint32_t salt) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                    static_cast<std::uint32_t>(y) * 19349663u ^ salt * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000);
}

constexpr int kNoiseSize = 1024;

// Relief in red that cuts every edge, and an alpha noise that the clip
// level 0.2 crosses in many triangles, turning each of them into two.
std::array<float, 4> rough_and_holed(double s, double t) {
  const int x = static_cast<int>(s * kNoiseSize);
  const int y = static_cast<int>(t * kNoiseSize);
  return {texel_noise(x, y, 1), 0.0f, 0.0f, texel_noise(x, y, 2)};
}

class CapacityTest : public TessellationTest {};

// 2 × 111² triangles quadruple to 98568, 394272 (still under a quarter of
// the capacity) and 1577088, just under the capacity; the clip then makes
// more than the capacity.
TEST_F(CapacityTest, RefinementStopsAtAQuarterAndTheClipDropsNothing) {
  constexpr int kSubdivisions = 111;
  constexpr int kMaxIterations = 8;
  const test::EvaluatedSurface surface =
      evaluate(test::make_lattice(1, 1), kSubdivisions, kWidth, kHeight);
  std::shared_ptr<RenderTarget> height_map =
      test::make_height_map(engine(), kNoiseSize, kNoiseSize, rough_and_holed);
  ComputeTriangleMeshGPU tessellator(engine(), programs(), kSubdivisions);
  PassLog log;
  tessellator.set_observer(&log);
  DisplacementSettings displacement;
  displacement.channel = 1;
  displacement.premultiply = false;
  displacement.scale = 100.0f;
  displacement.alpha_clip_level = 0.2f;
  NeverAbort abort;
  int triangles = 0;
  int completed = 0;
  tessellator.compute(engine(), abort, height_map, *surface.textures, displacement, true,
                      kMaxIterations, 0.001f, false, triangles, completed);

  const std::uint32_t capacity = triangle_capacity(kSubdivisions, false);
  std::vector<GLuint> topology_counts;
  for (const auto& pass : log.passes) {
    if (pass.pass == TessellationPass::kSubdivision || pass.pass == TessellationPass::kRefinement)
      topology_counts.push_back(pass.written);
  }
  ASSERT_EQ(topology_counts.size(), 3u);
  EXPECT_EQ(completed, 3);
  // Each refinement ran on fewer than a quarter; the last result reached it.
  EXPECT_LT(topology_counts[1], capacity / 4);
  EXPECT_GE(topology_counts[2], capacity / 4);
  EXPECT_GT(topology_counts[2], 3 * capacity / 4);

  const TessellationPassResult* clip = log.last(TessellationPass::kAlphaClip);
  ASSERT_NE(clip, nullptr);
  EXPECT_GT(clip->generated, capacity);
  EXPECT_EQ(log.dropped(), 0u);
  EXPECT_EQ(static_cast<GLuint>(triangles), clip->written);
}

// Alpha noise finer than the grid: most triangles cross the contour, so the
// contour walls outnumber what the side-wall capacity was made for.
std::array<float, 4> holed(double s, double t) {
  const int x = static_cast<int>(s * 2 * kNoiseSize);
  const int y = static_cast<int>(t * 2 * kNoiseSize);
  return {0.0f, 0.0f, 0.0f, texel_noise(x, y, 3)};
}

TEST_F(CapacityTest, ContourWallsBeyondTheCapacityAreKept) {
  constexpr int kSubdivisions = 600;
  const test::EvaluatedSurface surface =
      evaluate(test::make_lattice(1, 1), kSubdivisions, kWidth, kHeight);
  std::shared_ptr<RenderTarget> height_map =
      test::make_height_map(engine(), 2 * kNoiseSize, 2 * kNoiseSize, holed);
  ComputeTriangleMeshGPU tessellator(engine(), programs(), kSubdivisions);
  PassLog log;
  tessellator.set_observer(&log);
  DisplacementSettings displacement;
  displacement.polygonal_alpha_clip = true;
  displacement.bias = 3.0f;
  NeverAbort abort;
  int triangles = 0;
  int completed = 0;
  tessellator.compute(engine(), abort, height_map, *surface.textures, displacement, false, 8, 0.05f,
                      true, triangles, completed);

  const TessellationPassResult* walls = log.last(TessellationPass::kSideWalls);
  ASSERT_NE(walls, nullptr);
  EXPECT_GT(walls->written, triangle_capacity(kSubdivisions, true));
  EXPECT_EQ(log.count(TessellationPass::kSideWalls), 2u);
  EXPECT_EQ(log.dropped(), 0u);
  const GLuint front = log.last(TessellationPass::kAlphaClip)->written;
  EXPECT_EQ(static_cast<GLuint>(triangles), 2 * front + walls->written);
}

}  // namespace
}  // namespace tolvek
