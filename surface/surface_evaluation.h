#pragma once
// Evaluation of the bicubic surface from its tabulated basis functions, and
// the shading frame of a surface point. The GPU evaluates the same sums from
// the same tables; this is the reference it is checked against.
#include <vector>

#include "surface/mesh_vertex.h"
#include "surface/vec3f.h"

// A surface point with its derivatives per unit parameter.
struct SurfaceSample {
  Vec3f position;
  Vec3f du;
  Vec3f dv;
};

// A surface point with its parameters and shading frame, laid out as the
// tessellated mesh vertex. The normal is dv × du, not normalised.
using SurfaceFrame = tolvek::MeshVertex;

namespace tolvek {

// The surface over a net of nS × nT points (row by row, nS per row) at the
// table rows nearest to (u, v) in [0, 1]; parameters outside that range take
// the nearest end row. Both tables are assumed to have the same sample count
// (rows - 1). Sums are in single precision over every net point.
SurfaceSample evaluate_surface(int nS, const std::vector<float>& basis_s,
                               const std::vector<float>& dbasis_s, int nT,
                               const std::vector<float>& basis_t,
                               const std::vector<float>& dbasis_t,
                               const std::vector<Vec3f>& control_points, double u, double v);

// Normal N = dv × du, n̂ = N / |N| (N when |N| is 0), tangent n̂ × dv and
// binormal du × n̂. On a flat lattice in layer pixels N points toward -z.
SurfaceFrame compute_surface_frame(double u, double v, const Vec3f& position, const Vec3f& du,
                                   const Vec3f& dv);

}  // namespace tolvek
