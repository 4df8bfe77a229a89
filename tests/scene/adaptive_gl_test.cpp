// Adaptive tessellation: how many refinement passes run up to the limit,
// always followed by the alpha clip, and the meshes every pass leaves tile
// their region of the parameter square once, without holes or overlaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tessellation_rig.h"

namespace tolvek {
namespace {

using test::PassLog;
using test::TessellationTest;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct PassCountCase {
  const char* name;
  int max_iterations;
  int completed;
};

void PrintTo(const PassCountCase& c, std::ostream* out) { *out << c.name; }

class PassCountTest : public TessellationTest,
                      public ::testing::WithParamInterface<PassCountCase> {};

// Without a height map nothing is cut and every triangle is kept, so the
// count never reaches the stop and only the pass limit ends refinement.
TEST_P(PassCountTest, RefinementRunsUpToTheLimit) {
  constexpr int kSubdivisions = 8;
  const test::EvaluatedSurface surface =
      evaluate(test::make_lattice(1, 1), kSubdivisions, kWidth, kHeight);
  ComputeTriangleMeshGPU tessellator(engine(), programs(), kSubdivisions);
  PassLog log;
  tessellator.set_observer(&log);
  NeverAbort abort;
  int triangles = 0;
  int completed = 0;
  tessellator.compute(engine(), abort, nullptr, *surface.textures, DisplacementSettings{}, true,
                      GetParam().max_iterations, 0.05f, false, triangles, completed);
  EXPECT_EQ(completed, GetParam().completed);
  EXPECT_EQ(log.count(TessellationPass::kSubdivision), 1u);
  EXPECT_EQ(log.count(TessellationPass::kRefinement),
            static_cast<std::size_t>(GetParam().completed - 1));
  // Adaptive always ends with the alpha clip, polygonal clip or not.
  EXPECT_EQ(log.count(TessellationPass::kAlphaClip), 1u);
  EXPECT_EQ(triangles, 2 * kSubdivisions * kSubdivisions);
}

INSTANTIATE_TEST_SUITE_P(Limits, PassCountTest,
                         ::testing::Values(PassCountCase{"limit_0_runs_one", 0, 1},
                                           PassCountCase{"limit_1_runs_one", 1, 1},
                                           PassCountCase{"limit_2", 2, 2},
                                           PassCountCase{"limit_5", 5, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// A triangle of parameter coordinates (s, t).
using ParameterTriangle = std::array<std::array<float, 2>, 3>;

// Each pass's triangles, read back from its buffer: two floats a vertex
// after a subdivision pass, three (s, t, tag) after the alpha clip.
std::vector<ParameterTriangle> triangles_of(const tolvek::TessellationPassResult& pass,
                                            int floats_per_vertex) {
  const std::vector<float> values =
      test::read_buffer<float>(*pass.buffer, 3u * floats_per_vertex * pass.written);
  std::vector<ParameterTriangle> triangles(pass.written);
  for (std::size_t i = 0; i < triangles.size(); ++i)
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t c = 0; c < 2; ++c)
        triangles[i][k][c] = values[(3 * i + k) * floats_per_vertex + c];
  return triangles;
}

double signed_area(const ParameterTriangle& t) {
  return 0.5 * ((double(t[1][0]) - t[0][0]) * (double(t[2][1]) - t[0][1]) -
                (double(t[2][0]) - t[0][0]) * (double(t[1][1]) - t[0][1]));
}

// Vertices closer than this are one: the two triangles beside a contour
// edge work its crossing out from opposite ends. (Distinct contour points
// can lie a few millionths apart.)
constexpr double kSameVertex = 1e-6;

// Numbers the distinct vertices of a mesh, within kSameVertex.
class VertexNumbers {
 public:
  int operator()(const std::array<float, 2>& v) {
    const long cs = std::lround(v[0] / kCell);
    const long ct = std::lround(v[1] / kCell);
    for (long ds = -1; ds <= 1; ++ds)
      for (long dt = -1; dt <= 1; ++dt) {
        const auto cell = cells_.find({cs + ds, ct + dt});
        if (cell == cells_.end()) continue;
        for (const auto& [number, w] : cell->second)
          if (std::abs(double(w[0]) - v[0]) <= kSameVertex &&
              std::abs(double(w[1]) - v[1]) <= kSameVertex)
            return number;
      }
    cells_[{cs, ct}].push_back({next_, v});
    return next_++;
  }

 private:
  static constexpr double kCell = 4 * kSameVertex;
  std::map<std::pair<long, long>, std::vector<std::pair<int, std::array<float, 2>>>> cells_;
  int next_ = 0;
};

// Whether a mesh covers the region once: every triangle turns as the
// grid's do, the areas add up to the region's, no edge has more than two
// triangles and an edge with one lies on the region's border.
void expect_tiles_once(const std::vector<ParameterTriangle>& mesh, double region_area,
                       const std::function<bool(float s, float t)>& on_border,
                       const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_FALSE(mesh.empty());
  VertexNumbers numbers;
  std::map<std::pair<int, int>, int> edge_uses;
  std::map<int, std::array<float, 2>> vertices;
  double area = 0.0;
  int turned = 0;
  for (const ParameterTriangle& t : mesh) {
    const double a = signed_area(t);
    area += std::abs(a);
    std::array<int, 3> n{};
    for (std::size_t k = 0; k < 3; ++k) {
      n[k] = numbers(t[k]);
      vertices.emplace(n[k], t[k]);
    }
    // A vertex at (or a hair from) the alpha level is its own crossing: the
    // clip then adds slivers of two vertices in one place, which cover
    // nothing but their share of the area.
    if (n[0] == n[1] || n[1] == n[2] || n[0] == n[2]) continue;
    turned += a <= 0.0 ? 1 : 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const int a_end = n[k];
      const int b_end = n[(k + 1) % 3];
      ++edge_uses[{std::min(a_end, b_end), std::max(a_end, b_end)}];
    }
  }
  EXPECT_EQ(turned, 0) << "triangles turned the other way";
  EXPECT_NEAR(area, region_area, 1e-5);
  int overused = 0;
  int open = 0;
  for (const auto& [edge, uses] : edge_uses) {
    overused += uses > 2 ? 1 : 0;
    const auto& a = vertices.at(edge.first);
    const auto& b = vertices.at(edge.second);
    if (uses == 1 && !(on_border(a[0], a[1]) && on_border(b[0], b[1]))) ++open;
  }
  EXPECT_EQ(overused, 0) << "edges of more than two triangles";
  EXPECT_EQ(open, 0) << "edges of one triangle inside the region";
}

// Contour points lie on the contour as closely as the height map's filter
// reproduces the alpha ramp.
bool near(double value, double target) { return std::abs(value - target) <= 1e-5; }

// A bump of the height in red, raised off-centre so that some edges are cut
// and their neighbours not, and an alpha rising across s that the contour
// at s = 0.5 cuts.
std::array<float, 4> bump_and_ramp(double s, double t) {
  const double d2 = (s - 0.3) * (s - 0.3) + (t - 0.6) * (t - 0.6);
  return {static_cast<float>(std::exp(-d2 / 0.02)), 0.0f, 0.0f, static_cast<float>(s)};
}

class RefinementCoverageTest : public TessellationTest {};

TEST_F(RefinementCoverageTest, EveryPassTilesItsRegionOnce) {
  constexpr int kSubdivisions = 8;
  const test::EvaluatedSurface surface =
      evaluate(test::make_lattice(1, 1), kSubdivisions, kWidth, kHeight);
  std::shared_ptr<RenderTarget> height_map =
      test::make_height_map(engine(), 128, 128, bump_and_ramp);
  DisplacementSettings displacement;
  displacement.channel = 1;
  displacement.premultiply = false;
  displacement.scale = 0.3f;
  displacement.alpha_clip_level = 0.5f;
  const auto square_border = [](float s, float t) {
    return near(s, 0) || near(s, 1) || near(t, 0) || near(t, 1);
  };
  const auto clipped_border = [](float s, float t) {
    return near(s, 0.5) || near(s, 1) || near(t, 0) || near(t, 1);
  };
  GLuint first_pass_triangles = 0;
  GLuint last_pass_triangles = 0;
  // Each limit leaves its last refinement in the buffer the clip did not
  // write into.
  for (int limit = 1; limit <= 4; ++limit) {
    ComputeTriangleMeshGPU tessellator(engine(), programs(), kSubdivisions);
    PassLog log;
    tessellator.set_observer(&log);
    NeverAbort abort;
    int triangles = 0;
    int completed = 0;
    tessellator.compute(engine(), abort, height_map, *surface.textures, displacement, true, limit,
                        0.004f, false, triangles, completed);
    ASSERT_EQ(completed, limit);
    const TessellationPassResult* refined = limit == 1 ? log.last(TessellationPass::kSubdivision)
                                                       : log.last(TessellationPass::kRefinement);
    ASSERT_NE(refined, nullptr);
    if (limit == 1) first_pass_triangles = refined->written;
    last_pass_triangles = refined->written;
    const std::string passes = std::to_string(limit) + " passes";
    expect_tiles_once(triangles_of(*refined, 2), 1.0, square_border, passes);
    expect_tiles_once(triangles_of(*log.last(TessellationPass::kAlphaClip), 3), 0.5, clipped_border,
                      passes + ", clipped");
    EXPECT_EQ(log.dropped(), 0u);
  }
  // The bump and the contour were refined pass after pass.
  EXPECT_GT(first_pass_triangles, GLuint{2 * kSubdivisions * kSubdivisions});
  EXPECT_GT(last_pass_triangles, 3 * first_pass_triangles);
}

}  // namespace
}  // namespace tolvek
