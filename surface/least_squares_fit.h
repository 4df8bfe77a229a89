#pragma once
// Levenberg–Marquardt least squares with a forward-difference Jacobian, on
// GSL's solver, with the calling convention of levmar's dlevmar_dif: model,
// parameters, targets, their counts, an iteration limit, five options, ten
// info values and the model's user data.

namespace tolvek {

// Fills hx[0 .. n) with the model's values at the m parameters p.
using LeastSquaresModel = void (*)(double* p, double* hx, int m, int n, void* data);

// Option slots, as levmar numbers them.
enum LeastSquaresOption : int {
  kInitialDampingScale = 0,
  kGradientThreshold = 1,
  kStepThreshold = 2,
  kErrorThreshold = 3,
  kDifferenceStep = 4,
};
constexpr int kLeastSquaresOptionCount = 5;

// Info slots that are filled; the others of the ten are set to 0.
enum LeastSquaresInfo : int {
  kInitialSquaredError = 0,  // ||x - hx||² at the starting parameters
  kFinalSquaredError = 1,    // ||x - hx||² at the returned parameters
  kIterations = 5,
  kStopReason = 6,  // levmar's codes, see LeastSquaresStop
};
constexpr int kLeastSquaresInfoCount = 10;

enum LeastSquaresStop : int {
  kStopSmallGradient = 1,
  kStopSmallStep = 2,
  kStopIterationLimit = 3,
  kStopNoReduction = 5,
  kStopSmallError = 6,
  kStopInvalidValues = 7,
};

// Moves p (m values) to minimise ||x - model(p)||² over the n targets x, in
// at most max_iterations iterations. Returns the number of iterations, or -1
// when the problem cannot be solved (fewer targets than parameters, no
// iteration allowed, a non-positive difference step, no memory, or
// non-finite model values at the start); p then holds the best point found.
// An exception thrown by the model leaves through this call.
int fit_least_squares_dif(LeastSquaresModel model, double* p, const double* x, int m, int n,
                          int max_iterations, const double* options, double* info, void* data);

// The shape of fit_least_squares_dif, for callers that take the solver as a
// parameter.
using LeastSquaresFit = int (*)(LeastSquaresModel model, double* p, const double* x, int m, int n,
                                int max_iterations, const double* options, double* info,
                                void* data);

}  // namespace tolvek
