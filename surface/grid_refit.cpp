/*
 * Flattens a grid into a vector of parameters, runs the injected least-squares routine with
 * compute_fit_residuals as its model, and writes the parameters back. Both surfaces are evaluated
 * through knot tables scaled to the same 500-pixel layer. The candidate knots live in the context
 * and get the net rebuilt at every model call. The grid changes only when the fit reports success
 * and a lower error.
 */
#include "surface/grid_refit.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/debug_output.h"

namespace tolvek {

namespace {

constexpr int kMaxIterations = 20;
// Initial damping scale; thresholds on the gradient, the step and the
// error; forward-difference step in grid units.
constexpr double kFitOptions[kLeastSquaresOptionCount] = {0.01, 1e-11, 1e-11, 1e-11, 0.01};

// The parameter k / samples, kept just inside (0, 1).
float fit_parameter(int k) {
  // k runs from 0 to 12, so the two ends would land exactly on 0 and 1. The clamp moves 0 to 2^-23
  // and 12 to 0.9999999, the same ends the resampling uses.
  return std::clamp(static_cast<float>(k) / kFitSamples, 1.0f / 8388608.0f, 0.9999999f);
}

int parameter_count(const ControlPointGrid& grid) {
  return kFitParametersPerCell * grid.get_cell_count();
}

std::vector<double> parameters_of(const ControlPointGrid& grid) {
  std::vector<double> p;
  p.reserve(static_cast<std::size_t>(parameter_count(grid)));
  for (int i = 0; i < grid.get_cell_count(); ++i) {
    // Three values per handle of each used cell, in the order of the handles array. A 2 × 2 grid
    // has 9 cells and gives 135 values.
    for (const CpHandle& h : grid.get_cell_const(i).handles) p.insert(p.end(), {h.x, h.y, h.z});
  }
  return p;
}

void place_parameters(const std::vector<double>& p, ControlPointGrid& grid) {
  const double* next = p.data();
  for (int i = 0; i < grid.get_cell_count(); ++i) {
    for (int slot = 0; slot < kCpSlotCount; ++slot) {
      // Only coordinates are written back, so the enabled and selected flags from the sampling
      // stay as they were.
      CpHandle& h = grid.get_cell(i).edit_handle(slot);
      h.x = static_cast<float>(*next++);
      h.y = static_cast<float>(*next++);
      h.z = static_cast<float>(*next++);
    }
  }
}

OndrafelMeshKnots fit_knots(const ControlPointGrid& grid) {
  // The tables hold kFitSamples samples, matching the k / kFitSamples parameters that
  // fit_parameter produces.
  OndrafelMeshKnots knots(grid, kFitSamples);
  knots.scale_to_layer(kFitLayerSize, kFitLayerSize);
  return knots;
}

}  // namespace

void compute_fit_residuals(double* p, double* hx, int m, int n, void* context) {
  FitContext& fit = *static_cast<FitContext*>(context);
  // The parameter count depends on the grid: a 2 × 3 grid has 12 cells and 180 parameters. The
  // residual count is fixed at 13 × 13 × 3 = 507.
  if (m != kFitParametersPerCell * (fit.cols + 1) * (fit.rows + 1) || n != kFitResidualCount)
    throw std::invalid_argument("fit parameters or residuals do not match the grid");
  // A fresh grid on every call; init_from_parameters rebuilds all five slots of each used cell
  // from p.
  ControlPointGrid grid;
  grid.init_from_parameters(p, fit.cols, fit.rows);
  fit.candidate.update_control_net(grid);
  // Scaled like the reference, so both positions are compared in the same pixels.
  fit.candidate.scale_to_layer(kFitLayerSize, kFitLayerSize);
  for (int j = 0; j <= kFitSamples; ++j) {
    const float v = fit_parameter(j);
    for (int k = 0; k <= kFitSamples; ++k) {
      const float u = fit_parameter(k);
      const Vec3f want = fit.reference.evaluate(u, v).position;
      const Vec3f have = fit.candidate.evaluate(u, v).position;
      *hx++ = static_cast<double>(want.x) - have.x;
      *hx++ = static_cast<double>(want.y) - have.y;
      *hx++ = static_cast<double>(want.z) - have.z;
    }
  }
}

void refit_to_surface(ControlPointGrid& grid, const ControlPointGrid& old, LeastSquaresFit fit) {
  std::vector<double> p = parameters_of(grid);
  // The old surface is read only here, into its own knots, and is not consulted again during the
  // fit.
  const OndrafelMeshKnots reference = fit_knots(old);
  OndrafelMeshKnots candidate = fit_knots(grid);
  FitContext context{candidate, reference, grid.get_cols(), grid.get_rows()};
  // All targets are zero because the model already returns reference minus candidate, so the fit
  // drives those differences toward zero.
  const std::vector<double> targets(kFitResidualCount, 0.0);
  double info[kLeastSquaresInfoCount] = {};
  // The fit updates p in place, and info carries the iteration count and the errors read below.
  const int result = fit(compute_fit_residuals, p.data(), targets.data(), parameter_count(grid),
                         kFitResidualCount, kMaxIterations, kFitOptions, info, &context);

  // The host's global locale must not put separators into the numbers.
  std::ostringstream line;
  line.imbue(std::locale::classic());
  line << "Iterations: " << info[kIterations] << " Before: " << info[kInitialSquaredError]
       << " After: " << info[kFinalSquaredError];
  print_debug_line(line.str());

  // -1 marks a failed fit. A fit that does not lower the error also leaves the sampled grid
  // unchanged, for example Before 2.0 and After 2.0.
  if (result != -1 && info[kFinalSquaredError] < info[kInitialSquaredError])
    place_parameters(p, grid);
}

}  // namespace tolvek
