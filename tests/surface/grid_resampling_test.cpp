/*
 * Tests grid resampling and the least-squares refit that follows it for small targets.
 * init_resampled samples the old surface and, for targets below 4 × 4, calls refit_to_surface.
 * That hands every handle's coordinates in cell, slot, x, y, z order to a LeastSquaresFit solver
 * and logs one line with the iteration count and the squared error before and after. Results are
 * compared with exact lattices, with the old corners, with a direct SVD solution of the same
 * linear problem, and with stub solvers that fix the outcome. squared_distance provides the error
 * measure and DebugCapture records the log.
 */
#include "surface/grid_resampling.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "core/debug_output.h"
#include "support/grid_test_support.h"
#include "support/named_case.h"
#include "surface/grid_refit.h"
#include "surface/ondrafel_mesh_knots.h"

namespace {

using namespace tolvek;

// Collects the debug text written while it lives.
class DebugCapture {
 public:
  // lines_ is declared before previous_, so the list exists before the sink that pushes into it is
  // installed. The sink that was replaced is put back in the destructor, so captures nest and only
  // text written during the object's lifetime is collected.
  DebugCapture()
      : previous_(set_debug_sink([this](const std::string& t) { lines_.push_back(t); })) {}
  ~DebugCapture() { set_debug_sink(previous_); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  DebugSink previous_;
};

// A lattice bent into a saddle: every point and handle lifted to the height
// of the same smooth function, so that the surface is bent everywhere.
ControlPointGrid bent_grid(int cols, int rows) {
  // make_lattice(cols, rows) yields (cols + 1) × (rows + 1) cells, for example 36 for 5 × 5. Only
  // enabled handles are lifted; disabled ones keep their lattice heights.
  ControlPointGrid grid = make_lattice(cols, rows);
  for (int i = 0; i < grid.get_cell_count(); ++i) {
    for (CpHandle& h : grid.get_cell(i).handles) {
      if (h.enabled) h.z = 0.6f * h.x * h.x - 0.4f * h.y * h.y + 0.3f * std::sin(3.0f * h.x);
    }
  }
  return grid;
}

// Sum over the 13 × 13 fit points of the squared distance between the two
// surfaces, in pixels of a 500 × 500 layer.
double squared_distance(const ControlPointGrid& a, const ControlPointGrid& b) {
  OndrafelMeshKnots ka(a, 12), kb(b, 12);
  ka.scale_to_layer(500, 500);
  kb.scale_to_layer(500, 500);
  double sum = 0.0;
  for (int j = 0; j <= 12; ++j) {
    for (int k = 0; k <= 12; ++k) {
      // Clamping keeps u and v strictly inside (0, 1): the lower bound is 2^-23 and the upper
      // bound is just under 1, so the border rows are evaluated just inside the edge.
      const double u = std::clamp(k / 12.0f, 1.0f / 8388608.0f, 0.9999999f);
      const double v = std::clamp(j / 12.0f, 1.0f / 8388608.0f, 0.9999999f);
      const Vec3f d = ka.evaluate(u, v).position - kb.evaluate(u, v).position;
      // Components are widened to double before squaring, so the 169 terms accumulate with less
      // rounding.
      sum += double{d.x} * d.x + double{d.y} * d.y + double{d.z} * d.z;
    }
  }
  return sum;
}

struct RefitLine {
  double iterations, before, after;
};

RefitLine parse_refit_line(const std::string& line) {
  // Three captures: the iteration count, then the two errors as any non-blank token, and the
  // trailing newline is required.
  static const std::regex kFormat(R"(Iterations: (\d+) Before: (\S+) After: (\S+)\n)");
  std::smatch m;
  EXPECT_TRUE(std::regex_match(line, m, kFormat)) << line;
  // On a mismatch the expectation has already failed and m is empty, so zeros are returned and the
  // test goes on.
  if (m.size() != 4) return {};
  return RefitLine{std::stod(m[1]), std::stod(m[2]), std::stod(m[3])};
}

struct ResampleCase {
  const char* name;
  int old_cols, old_rows, cols, rows;
};

class LatticeResampling : public ::testing::TestWithParam<ResampleCase> {};

TEST_P(LatticeResampling, GivesTheLatticeOfTheNewCounts) {
  const ResampleCase& c = GetParam();
  ControlPointGrid resampled;
  // An exact lattice must resample to the lattice of the new counts. Every cell up to
  // kGridCellCapacity is compared, unused ones included, and no handle may remain selected.
  resampled.init_resampled(make_lattice(c.old_cols, c.old_rows), c.cols, c.rows);
  const ControlPointGrid expected = make_lattice(c.cols, c.rows);
  ASSERT_EQ(resampled.get_cols(), c.cols);
  ASSERT_EQ(resampled.get_rows(), c.rows);
  for (int i = 0; i < kGridCellCapacity; ++i) {
    for (int s = 0; s < kCpSlotCount; ++s) {
      const CpHandle& h = resampled.get_cell_const(i).handles[s];
      const CpHandle& e = expected.get_cell_const(i).handles[s];
      SCOPED_TRACE("cell " + std::to_string(i) + " slot " + std::to_string(s));
      EXPECT_EQ(h.enabled, e.enabled);
      EXPECT_FALSE(h.selected);
      EXPECT_NEAR(h.x, e.x, 2e-6);
      EXPECT_NEAR(h.y, e.y, 2e-6);
      EXPECT_NEAR(h.z, e.z, 2e-6);
    }
  }
}

// The last two targets are below 4 × 4 and so also pass through the refit, which must keep a
// lattice exact.
INSTANTIATE_TEST_SUITE_P(
    Counts, LatticeResampling,
    ::testing::Values(ResampleCase{"one_by_one_to_five_by_four", 1, 1, 5, 4},
                      ResampleCase{"five_by_five_to_four_by_four", 5, 5, 4, 4},
                      ResampleCase{"twenty_by_twenty_to_seven_by_three", 20, 20, 7, 3},
                      ResampleCase{"two_by_three_to_nineteen_by_eleven", 2, 3, 19, 11},
                      ResampleCase{"five_by_four_to_three_by_two_refitted", 5, 4, 3, 2},
                      ResampleCase{"three_by_one_to_one_by_three_refitted", 3, 1, 1, 3}),
    CaseName());

TEST(Resampling, SampleCountIsAMultipleOfBothCountsAndAtLeastTwelve) {
  struct Case {
    int cols, rows, samples;
  };
  // 5 × 4 expects 60, not 20. Since 20 is already a multiple of both counts and above twelve, the
  // listed results are each also a multiple of 12.
  for (const Case& c : {Case{1, 1, 12}, Case{1, 2, 12}, Case{2, 1, 12}, Case{1, 3, 12},
                        Case{3, 1, 12}, Case{2, 2, 12}, Case{5, 4, 60}})
    EXPECT_EQ(resampling_sample_count(c.cols, c.rows), c.samples) << c.cols << " x " << c.rows;
}

TEST(Resampling, BorderPointsKeepTheOldCornersWithinTheBorderTolerance) {
  const ControlPointGrid old = bent_grid(5, 5);
  ControlPointGrid resampled;
  resampled.init_resampled(old, 6, 4);
  // A grid stores one more point per side than its count. So a 5 × 5 grid has rows of six with
  // corners 0, 5, 30 and 35, and the 6 × 4 result has five rows of seven with corners 0, 6, 28 and
  // 34.
  const int old_corners[4] = {0, 5, 30, 35};
  const int new_corners[4] = {0, 6, 28, 34};
  for (int k = 0; k < 4; ++k) {
    const CpHandle& want = old.get_cell_const(old_corners[k]).handles[kCpPosition];
    const CpHandle& have = resampled.get_cell_const(new_corners[k]).handles[kCpPosition];
    EXPECT_NEAR(have.x, want.x, 1e-5) << "corner " << k;
    EXPECT_NEAR(have.y, want.y, 1e-5) << "corner " << k;
    EXPECT_NEAR(have.z, want.z, 1e-5) << "corner " << k;
  }
}

TEST(Resampling, OnlyGridsUnderFourByFourAreRefittedWithOneDebugLine) {
  const ControlPointGrid old = make_lattice(5, 5);
  ControlPointGrid resampled;
  {
    DebugCapture capture;
    resampled.init_resampled(old, 4, 4);
    EXPECT_TRUE(capture.lines().empty());
  }
  DebugCapture capture;
  resampled.init_resampled(old, 3, 3);
  ASSERT_EQ(capture.lines().size(), 1u);
  const RefitLine line = parse_refit_line(capture.lines()[0]);
  EXPECT_LT(line.before, 1e-6) << "a lattice is matched from the start";
}

TEST(Refit, BringsABentSurfaceCloserThanSamplingAlone) {
  const ControlPointGrid old = bent_grid(5, 5);
  ControlPointGrid sampled;
  // sample_grid_surface alone gives the unrefitted grid; the log's Before figure matching its
  // distance shows the refit starts there.
  sample_grid_surface(old, 2, 2, sampled);
  ControlPointGrid fitted;
  DebugCapture capture;
  fitted.init_resampled(old, 2, 2);
  ASSERT_EQ(capture.lines().size(), 1u);
  const RefitLine line = parse_refit_line(capture.lines()[0]);

  const double sampled_error = squared_distance(old, sampled);
  const double fitted_error = squared_distance(old, fitted);
  EXPECT_LE(line.iterations, 20);
  EXPECT_LT(line.after, line.before);
  // The logged errors use the same units as squared_distance, so Before equals the sampled error
  // and After the fitted one. The refit must cut the error below a tenth of the sampled error
  // without changing any enabled flag.
  EXPECT_NEAR(line.before, sampled_error, 1e-5 * sampled_error);
  EXPECT_NEAR(line.after, fitted_error, 1e-5 * sampled_error);
  EXPECT_LT(fitted_error, 0.1 * sampled_error);
  for (int i = 0; i < kGridCellCapacity; ++i) {
    for (int s = 0; s < kCpSlotCount; ++s)
      EXPECT_EQ(fitted.cells[i].handles[s].enabled, sampled.cells[i].handles[s].enabled);
  }
}

// The fitted surface is linear in the grid's coordinates, so the best fit is
// also the solution of a linear least-squares problem, solved here directly
// (by SVD, since the outward border handles leave columns of zeros).
TEST(Refit, ReachesTheDirectLinearLeastSquaresOptimum) {
  const ControlPointGrid old = bent_grid(5, 5);
  ControlPointGrid sampled;
  sample_grid_surface(old, 2, 2, sampled);
  // The parameters are every handle's x, y and z in cell then slot order, disabled slots included.
  std::vector<double> p;
  for (int i = 0; i < sampled.get_cell_count(); ++i) {
    for (const CpHandle& h : sampled.get_cell(i).handles) p.insert(p.end(), {h.x, h.y, h.z});
  }
  const int m = static_cast<int>(p.size());
  const int n = kFitResidualCount;
  OndrafelMeshKnots reference(old, kFitSamples), candidate(sampled, kFitSamples);
  reference.scale_to_layer(kFitLayerSize, kFitLayerSize);
  candidate.scale_to_layer(kFitLayerSize, kFitLayerSize);
  FitContext context{candidate, reference, 2, 2};

  // Residuals are reference - A p: A's columns from unit steps, then the
  // reference itself.
  std::vector<double> base(n), moved(n);
  compute_fit_residuals(p.data(), base.data(), m, n, &context);
  gsl_matrix* a = gsl_matrix_alloc(n, m);
  gsl_vector* reference_values = gsl_vector_alloc(n);
  // Because the residuals are linear in p, a unit step in coordinate j changes them by exactly
  // column j of A with the sign flipped, up to float rounding.
  for (int j = 0; j < m; ++j) {
    std::vector<double> q = p;
    q[j] += 1.0;
    compute_fit_residuals(q.data(), moved.data(), m, n, &context);
    for (int i = 0; i < n; ++i) gsl_matrix_set(a, i, j, base[i] - moved[i]);
  }
  // Adding A p back to the residuals at p recovers the reference values.
  for (int i = 0; i < n; ++i) {
    double ap = 0.0;
    for (int j = 0; j < m; ++j) ap += gsl_matrix_get(a, i, j) * p[j];
    gsl_vector_set(reference_values, i, base[i] + ap);
  }
  gsl_vector* c = gsl_vector_alloc(m);
  gsl_matrix* covariance = gsl_matrix_alloc(m, m);
  gsl_multifit_linear_workspace* work = gsl_multifit_linear_alloc(n, m);
  double reported = 0.0;
  std::size_t rank = 0;
  // Truncated SVD with tolerance 1e-10 drops the directions whose singular values are negligible,
  // which is how the zero columns are handled.
  ASSERT_EQ(
      gsl_multifit_linear_tsvd(a, reference_values, 1e-10, c, covariance, &reported, &rank, work),
      GSL_SUCCESS);
  gsl_multifit_linear_free(work);
  // The error of the solution, summed here: the solver's own figure leaves
  // out what the dropped singular directions contribute.
  double optimum = 0.0;
  for (int i = 0; i < n; ++i) {
    double ac = 0.0;
    for (int j = 0; j < m; ++j) ac += gsl_matrix_get(a, i, j) * gsl_vector_get(c, j);
    const double r = gsl_vector_get(reference_values, i) - ac;
    optimum += r * r;
  }
  gsl_matrix_free(covariance);
  gsl_vector_free(c);
  gsl_vector_free(reference_values);
  gsl_matrix_free(a);

  ControlPointGrid fitted;
  DebugCapture capture;
  fitted.init_resampled(old, 2, 2);
  const double fitted_error = squared_distance(old, fitted);
  // A rank below m confirms some directions were dropped. The sampled grid must be over ten times
  // worse than the optimum, so matching the optimum is a real gain.
  EXPECT_LT(rank, static_cast<std::size_t>(m)) << "the outward handles do not count";
  EXPECT_GT(squared_distance(old, sampled), 10.0 * optimum);
  // Float surfaces: a fraction of a pixel² over the 169 points.
  EXPECT_NEAR(fitted_error, optimum, 1e-3 * optimum + 0.5);
}

TEST(Refit, ResamplingInPlaceReadsTheOldGridThroughout) {
  const ControlPointGrid old = bent_grid(5, 5);
  ControlPointGrid expected;
  expected.init_resampled(old, 2, 1);
  ControlPointGrid grid = old;
  // Source and destination are the same object here. The bytes must equal those from resampling a
  // separate copy, so nothing of the old grid may be overwritten while it is still being read.
  grid.init_resampled(grid, 2, 1);
  EXPECT_TRUE(same_bytes(grid, expected));
}

// Stand-ins for the solver: each scrambles the parameters and reports the
// given outcome.
template <int kResult, int kAfter>
int scrambling_fit(LeastSquaresModel, double* p, const double*, int m, int, int, const double*,
                   double* info, void*) {
  // Parameters become 0.25, 1.25, 2.25 and so on, so every written coordinate can be traced to its
  // index.
  for (int j = 0; j < m; ++j) p[j] = 0.25 + j;
  info[kInitialSquaredError] = 2.0;
  info[kFinalSquaredError] = kAfter;
  info[kIterations] = 7;
  return kResult;
}

struct FitOutcomeCase {
  const char* name;
  LeastSquaresFit fit;
  bool kept;
  const char* line;
};

class RefitOutcome : public ::testing::TestWithParam<FitOutcomeCase> {};

TEST_P(RefitOutcome, KeepsTheFitOnlyWhenItLowersTheError) {
  const FitOutcomeCase& c = GetParam();
  const ControlPointGrid old = bent_grid(5, 5);
  ControlPointGrid sampled;
  sample_grid_surface(old, 2, 1, sampled);
  ControlPointGrid grid = sampled;
  DebugCapture capture;
  // The debug line is written in every outcome. Only the case returning 7 with a lower final error
  // keeps the scrambled values; an equal error or a result of -1 leaves the sampled grid byte for
  // byte.
  refit_to_surface(grid, old, c.fit);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], c.line);
  if (!c.kept) {
    EXPECT_TRUE(same_bytes(grid, sampled));
    return;
  }
  // j runs through cells, then slots, then x, y and z, in the same flattened order the stub
  // filled.
  int j = 0;
  for (int i = 0; i < grid.get_cell_count(); ++i) {
    for (int s = 0; s < kCpSlotCount; ++s) {
      const CpHandle& h = grid.cells[i].handles[s];
      EXPECT_EQ(h.enabled, sampled.cells[i].handles[s].enabled);
      EXPECT_EQ(h.x, 0.25f + j++);
      EXPECT_EQ(h.y, 0.25f + j++);
      EXPECT_EQ(h.z, 0.25f + j++);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RefitOutcome,
    ::testing::Values(FitOutcomeCase{"lower_error_kept", scrambling_fit<7, 1>, true,
                                     "Iterations: 7 Before: 2 After: 1\n"},
                      FitOutcomeCase{"equal_error_dropped", scrambling_fit<7, 2>, false,
                                     "Iterations: 7 Before: 2 After: 2\n"},
                      FitOutcomeCase{"failed_fit_dropped", scrambling_fit<-1, 1>, false,
                                     "Iterations: 7 Before: 2 After: 1\n"}),
    CaseName());

TEST(Refit, DebugLineUsesTheStreamsDefaultNumberFormat) {
  const auto fit = [](LeastSquaresModel, double*, const double*, int, int, int, const double*,
                      double* info, void*) {
    info[kInitialSquaredError] = 1234.56789;
    info[kFinalSquaredError] = 0.000123456789;
    info[kIterations] = 20;
    return 20;
  };
  // The stub ignores the model, so a 1 × 1 target is enough. The default six significant digits
  // turn 1234.56789 into 1234.57 and 0.000123456789 into 0.000123457.
  ControlPointGrid grid = make_lattice(1, 1);
  DebugCapture capture;
  refit_to_surface(grid, make_lattice(2, 2), fit);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "Iterations: 20 Before: 1234.57 After: 0.000123457\n");
}

TEST(Refit, ResidualsAreReferenceMinusCandidateAtTheFitPoints) {
  const ControlPointGrid old = bent_grid(3, 2);
  ControlPointGrid candidate_grid = make_lattice(3, 2);
  OndrafelMeshKnots reference(old, kFitSamples), candidate(candidate_grid, kFitSamples);
  reference.scale_to_layer(kFitLayerSize, kFitLayerSize);
  // The candidate was built from a plain lattice and never scaled here. compute_fit_residuals must
  // therefore load p into it and scale it itself, since the old grid's values give exact zeros.
  FitContext context{candidate, reference, 3, 2};
  // The old grid's own values: the candidate then matches the reference.
  std::vector<double> p;
  for (int i = 0; i < old.get_cell_count(); ++i) {
    for (const CpHandle& h : old.cells[i].handles) p.insert(p.end(), {h.x, h.y, h.z});
  }
  // Prefilled with 1.0 so that every residual is seen to be overwritten.
  std::vector<double> hx(kFitResidualCount, 1.0);
  compute_fit_residuals(p.data(), hx.data(), static_cast<int>(p.size()), kFitResidualCount,
                        &context);
  for (double r : hx) ASSERT_EQ(r, 0.0);

  // Lifting the whole candidate by 0.1 grid units moves every fit point by
  // 25 pixels in depth.
  for (std::size_t k = 2; k < p.size(); k += 3) p[k] += 0.1;
  compute_fit_residuals(p.data(), hx.data(), static_cast<int>(p.size()), kFitResidualCount,
                        &context);
  // Residuals come in x, y, z triples per fit point. Only depth changes, and it is negative
  // because the candidate now lies above the reference.
  for (std::size_t k = 0; k < hx.size(); ++k)
    EXPECT_NEAR(hx[k], k % 3 == 2 ? -25.0 : 0.0, 1e-3) << "residual " << k;
  // A parameter count one short of the grid's slots is rejected with std::invalid_argument.
  EXPECT_THROW(compute_fit_residuals(p.data(), hx.data(), static_cast<int>(p.size()) - 1,
                                     kFitResidualCount, &context),
               std::invalid_argument);
}

TEST(GridFromParameters, SetsEveryUsedSlotWithFlagsCleared) {
  // The 90 values are six cells of five slots with three coordinates each, the 3 × 2 points of a 2
  // × 1 grid. Each value 0.5 k − 3 is distinct.
  std::vector<double> p(15 * 6);
  for (std::size_t k = 0; k < p.size(); ++k) p[k] = 0.5 * k - 3.0;
  ControlPointGrid grid = make_lattice(4, 4);
  // The grid starts as a 4 × 4 lattice so the test shows that its counts, flags and cells are all
  // replaced.
  grid.init_from_parameters(p.data(), 2, 1);
  ASSERT_EQ(grid.get_cols(), 2);
  ASSERT_EQ(grid.get_rows(), 1);
  std::size_t k = 0;
  for (int i = 0; i < 6; ++i) {
    for (const CpHandle& h : grid.cells[i].handles) {
      EXPECT_FALSE(h.enabled);
      EXPECT_FALSE(h.selected);
      EXPECT_EQ(h.x, static_cast<float>(p[k++]));
      EXPECT_EQ(h.y, static_cast<float>(p[k++]));
      EXPECT_EQ(h.z, static_cast<float>(p[k++]));
    }
  }
  EXPECT_TRUE(same_cell(grid.cells[6], OD_Cp{})) << "cells past the used ones start fresh";
}

}  // namespace
