/*
 * Exercises fit_least_squares_dif, which adjusts a parameter array so that a callback model
 * matches target values, using a difference step from the options. A three-term exponential decay
 * with exact targets checks convergence, the iteration cap and a start with no error. Refused
 * inputs must return -1 and leave the parameters untouched, and a model's exception must pass
 * through. The info array is read for the initial and final squared error, the iteration count and
 * the stop reason.
 */
#include "surface/least_squares_fit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "support/named_case.h"

namespace {

using namespace tolvek;

// y = a·exp(-b·t) + c at t = 0, 0.5, 1, ...; the fourth parameter is never
// read, as the refit's outward border handles are not.
constexpr int kParameters = 4;
constexpr int kSamples = 12;

// Matches the model callback signature: writes n values into hx, where sample i is taken at t =
// 0.5·i. The parameter count and the user pointer are not read.
void decay(double* p, double* hx, int, int n, void*) {
  for (int i = 0; i < n; ++i) hx[i] = p[0] * std::exp(-p[1] * 0.5 * i) + p[2];
}

// Evaluated with the true parameters, so a perfect fit has zero error.
std::vector<double> decay_targets() {
  std::array<double, kParameters> truth{2.0, 0.7, 0.5, 0.0};
  std::vector<double> y(kSamples);
  decay(truth.data(), y.data(), kParameters, kSamples, nullptr);
  return y;
}

// Sum of squared residuals, the same measure the info array's errors are checked against.
double squared_error(std::array<double, kParameters> p, const std::vector<double>& targets) {
  std::vector<double> hx(targets.size());
  decay(p.data(), hx.data(), kParameters, static_cast<int>(hx.size()), nullptr);
  double sum = 0.0;
  for (std::size_t i = 0; i < hx.size(); ++i) sum += (targets[i] - hx[i]) * (targets[i] - hx[i]);
  return sum;
}

// The fifth entry is the difference step, as the refused case that replaces it with zero shows.
const double kOptions[kLeastSquaresOptionCount] = {0.01, 1e-11, 1e-11, 1e-11, 0.01};
// Its 3.0 in the unread fourth slot lets the test see that the fit never moves that parameter.
const std::array<double, kParameters> kStart{1.0, 0.2, 0.0, 3.0};

TEST(LeastSquaresFit, ConvergesAndReportsErrorsAndIterations) {
  const std::vector<double> y = decay_targets();
  std::array<double, kParameters> p = kStart;
  double info[kLeastSquaresInfoCount];
  const int iterations = fit_least_squares_dif(decay, p.data(), y.data(), kParameters, kSamples, 20,
                                               kOptions, info, nullptr);
  // The call returns its iteration count, which must be positive and no larger than the cap of 20.
  ASSERT_GT(iterations, 0);
  EXPECT_LE(iterations, 20);
  EXPECT_EQ(info[kIterations], iterations);
  EXPECT_NEAR(p[0], 2.0, 1e-5);
  EXPECT_NEAR(p[1], 0.7, 1e-5);
  EXPECT_NEAR(p[2], 0.5, 1e-5);
  EXPECT_EQ(p[3], kStart[3]) << "a parameter the model ignores stays put";
  // The initial error is measured at kStart, before any step is taken.
  EXPECT_DOUBLE_EQ(info[kInitialSquaredError], squared_error(kStart, y));
  EXPECT_DOUBLE_EQ(info[kFinalSquaredError], squared_error(p, y));
  EXPECT_LT(info[kFinalSquaredError], 1e-12);
}

// With a cap of 2 the call returns 2 and reports the iteration limit. The parameters left behind
// must be the point whose error is reported as final, and that error must be below the starting
// one.
TEST(LeastSquaresFit, StopsAtTheIterationLimitWithTheBestPointSoFar) {
  const std::vector<double> y = decay_targets();
  std::array<double, kParameters> p = kStart;
  double info[kLeastSquaresInfoCount];
  EXPECT_EQ(fit_least_squares_dif(decay, p.data(), y.data(), kParameters, kSamples, 2, kOptions,
                                  info, nullptr),
            2);
  EXPECT_EQ(info[kStopReason], kStopIterationLimit);
  EXPECT_DOUBLE_EQ(info[kFinalSquaredError], squared_error(p, y));
  EXPECT_LT(info[kFinalSquaredError], info[kInitialSquaredError]);
}

// Started at the true parameters, the error is zero. The call returns 0, reports a small error and
// leaves p as it was.
TEST(LeastSquaresFit, AStartBelowTheErrorThresholdTakesNoIteration) {
  const std::vector<double> y = decay_targets();
  std::array<double, kParameters> p{2.0, 0.7, 0.5, 0.0};
  double info[kLeastSquaresInfoCount];
  EXPECT_EQ(fit_least_squares_dif(decay, p.data(), y.data(), kParameters, kSamples, 20, kOptions,
                                  info, nullptr),
            0);
  EXPECT_EQ(info[kStopReason], kStopSmallError);
  EXPECT_EQ(p[0], 2.0);
}

struct RefusedCase {
  const char* name;
  int samples;
  int max_iterations;
  double step;
  double first_target;
};

class LeastSquaresRefused : public ::testing::TestWithParam<RefusedCase> {};

// Each case overwrites the first target; 2.5 differs from the true value, and the infinite case
// makes that target unusable.
TEST_P(LeastSquaresRefused, ReturnsMinusOneAndLeavesTheParameters) {
  const RefusedCase& c = GetParam();
  std::vector<double> y = decay_targets();
  y[0] = c.first_target;
  std::array<double, kParameters> p = kStart;
  double options[kLeastSquaresOptionCount] = {0.01, 1e-11, 1e-11, 1e-11, c.step};
  double info[kLeastSquaresInfoCount];
  EXPECT_EQ(fit_least_squares_dif(decay, p.data(), y.data(), kParameters, c.samples,
                                  c.max_iterations, options, info, nullptr),
            -1);
  EXPECT_EQ(p, kStart);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// The four cases are: 3 targets for 4 parameters, a cap of zero iterations, a zero difference step
// and an infinite target.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeastSquaresRefused,
    ::testing::Values(RefusedCase{"fewer_targets_than_parameters", kParameters - 1, 20, 0.01, 2.5},
                      RefusedCase{"no_iteration_allowed", kSamples, 0, 0.01, 2.5},
                      RefusedCase{"zero_difference_step", kSamples, 20, 0.0, 2.5},
                      RefusedCase{"infinite_target", kSamples, 20, 0.01, kInf}),
    CaseName());

// Counts calls through the user pointer and throws on the third. The count rises before the throw,
// so it records the failing call too.
void throws_on_the_third_call(double*, double* hx, int, int n, void* calls) {
  if (++*static_cast<int*>(calls) == 3) throw std::runtime_error("model failed");
  for (int i = 0; i < n; ++i) hx[i] = 0.0;
}

TEST(LeastSquaresFit, AnExceptionOfTheModelLeavesThroughTheCall) {
  const std::vector<double> y = decay_targets();
  std::array<double, kParameters> p = kStart;
  double info[kLeastSquaresInfoCount];
  int calls = 0;
  EXPECT_THROW(fit_least_squares_dif(throws_on_the_third_call, p.data(), y.data(), kParameters,
                                     kSamples, 20, kOptions, info, &calls),
               std::runtime_error);
  // A count that stays at 3 shows the fit neither catches the exception nor calls the model again.
  EXPECT_EQ(calls, 3) << "no evaluation after the failure";
}

}  // namespace
