// Adaptive tessellation: how many refinement passes run up to the limit,
// always followed by the alpha clip.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

}  // namespace
}  // namespace tolvek
