#include "surface/least_squares_fit.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit_nlinear.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

// How levmar's options map onto GSL's trust-region Levenberg–Marquardt:
// - the initial damping scale (0) has no counterpart: GSL chooses its own
//   initial damping;
// - the gradient threshold (1) is GSL's gtol, which tests the gradient
//   scaled by the parameters and the error rather than its plain maximum;
// - the step threshold (2) is GSL's xtol, a per-parameter relative step;
// - the error threshold (3), on ||x - hx||, is tested here before every
//   iteration, since GSL has none (its ftol, a relative change of the
//   residuals, has no levmar counterpart and is off);
// - the difference step (4) is the least forward step: the Jacobian is
//   formed here with max(1e-4 |p|, step) per parameter. GSL's own step,
//   relative to each parameter, is far too small for models computed in
//   single precision and vanishes for parameters at zero.
// Damping is Levenberg's (a multiple of the identity), as in levmar, so
// parameters the model ignores leave a zero Jacobian column that the damping
// still keeps solvable.

namespace tolvek {

namespace {

constexpr double kRelativeStep = 1e-4;

// GSL's default error handler aborts the process; a plug-in must get error
// codes back instead. Switched off once for the whole process.
void use_gsl_error_codes() {
  static std::once_flag once;
  std::call_once(once, [] { gsl_set_error_handler_off(); });
}

struct WorkspaceDeleter {
  void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
};
using Workspace = std::unique_ptr<gsl_multifit_nlinear_workspace, WorkspaceDeleter>;

// The model and targets as GSL's residual function f = hx - x, whose
// squared norm is levmar's ||x - hx||². Exceptions cannot cross GSL's C
// frames: the first one is kept and every later call fails at once.
class Problem {
 public:
  Problem(LeastSquaresModel model, const double* targets, int m, int n, double step, void* data)
      : model_(model),
        targets_(targets),
        m_(m),
        n_(n),
        step_(step),
        data_(data),
        point_(m),
        values_(n),
        base_(n) {}

  int residuals(const gsl_vector* p, gsl_vector* f) {
    return guarded([&] {
      evaluate(p, values_);
      for (int i = 0; i < n_; ++i) gsl_vector_set(f, i, values_[i] - targets_[i]);
    });
  }

  int jacobian(const gsl_vector* p, gsl_matrix* J) {
    return guarded([&] {
      evaluate(p, base_);
      for (int j = 0; j < m_; ++j) {
        const double kept = point_[j];
        const double step = std::max(kRelativeStep * std::fabs(kept), step_);
        point_[j] = kept + step;
        model_(point_.data(), values_.data(), m_, n_, data_);
        point_[j] = kept;
        for (int i = 0; i < n_; ++i) gsl_matrix_set(J, i, j, (values_[i] - base_[i]) / step);
      }
    });
  }

  void rethrow_failure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void evaluate(const gsl_vector* p, std::vector<double>& out) {
    for (int j = 0; j < m_; ++j) point_[j] = gsl_vector_get(p, j);
    model_(point_.data(), out.data(), m_, n_, data_);
  }

  template <typename Work>
  int guarded(Work work) {
    if (failure_) return GSL_EBADFUNC;
    try {
      work();
      return GSL_SUCCESS;
    } catch (...) {
      failure_ = std::current_exception();
      return GSL_EBADFUNC;
    }
  }

  LeastSquaresModel model_;
  const double* targets_;
  int m_, n_;
  double step_;
  void* data_;
  std::vector<double> point_;
  std::vector<double> values_;
  std::vector<double> base_;
  std::exception_ptr failure_;
};

int residuals_of(const gsl_vector* p, void* problem, gsl_vector* f) {
  return static_cast<Problem*>(problem)->residuals(p, f);
}

int jacobian_of(const gsl_vector* p, void* problem, gsl_matrix* J) {
  return static_cast<Problem*>(problem)->jacobian(p, J);
}

double squared_norm(const gsl_vector* f) {
  double sum = 0.0;
  for (std::size_t i = 0; i < f->size; ++i) sum += gsl_vector_get(f, i) * gsl_vector_get(f, i);
  return sum;
}

}  // namespace

int fit_least_squares_dif(LeastSquaresModel model, double* p, const double* x, int m, int n,
                          int max_iterations, const double* options, double* info, void* data) {
  for (int i = 0; i < kLeastSquaresInfoCount; ++i) info[i] = 0.0;
  if (m < 1 || n < m || max_iterations < 1 || !(options[kDifferenceStep] > 0.0)) return -1;
  use_gsl_error_codes();

  Problem problem(model, x, m, n, options[kDifferenceStep], data);
  gsl_multifit_nlinear_fdf fdf{};
  fdf.f = residuals_of;
  fdf.df = jacobian_of;
  fdf.n = static_cast<std::size_t>(n);
  fdf.p = static_cast<std::size_t>(m);
  fdf.params = &problem;

  gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
  parameters.trs = gsl_multifit_nlinear_trs_lm;
  parameters.scale = gsl_multifit_nlinear_scale_levenberg;
  const Workspace w(
      gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, fdf.n, fdf.p));
  if (!w) return -1;

  gsl_vector_view start = gsl_vector_view_array(p, static_cast<std::size_t>(m));
  if (gsl_multifit_nlinear_init(&start.vector, &fdf, w.get()) != GSL_SUCCESS) {
    problem.rethrow_failure();
    return -1;
  }
  info[kInitialSquaredError] = squared_norm(gsl_multifit_nlinear_residual(w.get()));
  if (!std::isfinite(info[kInitialSquaredError])) {
    info[kStopReason] = kStopInvalidValues;
    return -1;
  }

  int iterations = 0;
  int reason = kStopIterationLimit;
  bool failed = false;
  for (;;) {
    if (std::sqrt(squared_norm(gsl_multifit_nlinear_residual(w.get()))) <=
        options[kErrorThreshold]) {
      reason = kStopSmallError;
      break;
    }
    if (iterations == max_iterations) break;
    const int status = gsl_multifit_nlinear_iterate(w.get());
    if (status == GSL_ENOPROG) {
      reason = kStopNoReduction;
      break;
    }
    if (status != GSL_SUCCESS) {
      problem.rethrow_failure();
      failed = true;
      break;
    }
    ++iterations;
    int converged = 0;
    gsl_multifit_nlinear_test(options[kStepThreshold], options[kGradientThreshold], 0.0, &converged,
                              w.get());
    if (converged != 0) {
      reason = converged == 1 ? kStopSmallStep : kStopSmallGradient;
      break;
    }
  }

  const gsl_vector* best = gsl_multifit_nlinear_position(w.get());
  for (int j = 0; j < m; ++j) p[j] = gsl_vector_get(best, j);
  if (failed) return -1;
  info[kFinalSquaredError] = squared_norm(gsl_multifit_nlinear_residual(w.get()));
  info[kIterations] = iterations;
  info[kStopReason] = reason;
  return iterations;
}

}  // namespace tolvek
