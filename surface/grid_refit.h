#pragma once
// Refines a resampled small grid by a least-squares fit of all its points and
// handles to the old grid's surface. Sampling alone keeps only the surface's
// points and slopes at the new lattice; with few patches the surface between
// them can drift far from the old one, and the fit pulls it back.
#include <cstdint>

#include "surface/control_point_grid.h"
#include "surface/least_squares_fit.h"
#include "surface/ondrafel_mesh_knots.h"

namespace tolvek {

// The user data of the fit: the new grid's knots, whose net is replaced at
// every evaluation, and the old grid's, never changed; both scaled to the
// fit's layer.
struct FitContext {
  OndrafelMeshKnots& candidate;
  const OndrafelMeshKnots& reference;
  std::int32_t cols;
  std::int32_t rows;
};

// The fit runs in pixels of a square layer of this size, at 13 × 13
// parameter points (tables of 12 samples).
constexpr unsigned kFitLayerSize = 500;
constexpr int kFitSamples = 12;
constexpr int kFitResidualCount = (kFitSamples + 1) * (kFitSamples + 1) * 3;
// Position and four handles, x, y and z each.
constexpr int kFitParametersPerCell = 15;

// The model of the fit: the candidate's net rebuilt from the parameters p
// (15 per cell, as ControlPointGrid::init_from_parameters reads them), then
// reference minus candidate position at the 13 × 13 points, v outer, u
// inner, three coordinates each. m and n must match the context's counts;
// otherwise std::invalid_argument.
void compute_fit_residuals(double* p, double* hx, int m, int n, void* context);

// Fits the grid's points and handles to the old grid's surface with `fit`
// and keeps the result only when it lowers the error; the grid's flags stay
// as they are. Writes one debug line with the iterations and the squared
// error before and after, whatever the outcome.
void refit_to_surface(ControlPointGrid& grid, const ControlPointGrid& old,
                      LeastSquaresFit fit = fit_least_squares_dif);

}  // namespace tolvek
