#pragma once
// The control grid as a bicubic B-spline surface with clamped knots and
// triple interior knots: every grid patch is a bicubic Bézier patch whose
// corners are grid points and whose edge control points are their tangent
// handles. Holds the control net (in grid units and in layer pixels), the
// knot vectors and the basis tables the GPU and the CPU evaluate it with.
#include <cstdint>
#include <memory>
#include <vector>

#include "surface/control_point_grid.h"
#include "surface/displacement_settings.h"
#include "surface/host_buffer_2d_array_accessor.h"
#include "surface/point3d.h"
#include "surface/surface_evaluation.h"
#include "surface/vec3f.h"

namespace tolvek {

class OndrafelMeshKnots {
 public:
  // Tables with samples + 1 rows. The pixel net stays zero until
  // scale_to_layer. A grid without patches or fewer than one sample throws
  // std::invalid_argument.
  OndrafelMeshKnots(const ControlPointGrid& grid, int samples);
  virtual ~OndrafelMeshKnots() = default;

  // Refills the net in grid units from a grid of this net's cols and rows.
  // A grid of another size throws std::invalid_argument and leaves the net
  // as it was; a grid whose cells lie beyond its storage throws
  // std::out_of_range.
  void update_control_net(const ControlPointGrid& grid);
  // Recomputes the twist points of the net and fills the pixel net for a
  // layer of width × height pixels: a grid point (x, y, z) lands at
  // (x·w/2, y·h/2, z·w/2) about the layer centre.
  void scale_to_layer(unsigned width, unsigned height);

  // Over the pixel net and both knot vectors: a change of the grid's shape
  // or the layer size shows in the pixel net, a change of size in the knots.
  std::uint16_t compute_crc16() const;

  // Views for upload. They point into this object's vectors, so the object
  // must outlive them.
  std::shared_ptr<HostBuffer2dArrayAccessor<float>> get_control_points_accessor();
  std::shared_ptr<HostBuffer2dArrayAccessor<float>> get_s_basis_accessor();
  std::shared_ptr<HostBuffer2dArrayAccessor<float>> get_t_basis_accessor();
  std::shared_ptr<HostBuffer2dArrayAccessor<float>> get_ds_basis_accessor();
  std::shared_ptr<HostBuffer2dArrayAccessor<float>> get_dt_basis_accessor();

  // The pixel surface at (u, v) in [0, 1], derivatives per unit parameter.
  SurfaceSample evaluate(double u, double v) const;
  // Its mesh vertex there: position, (u, v), normal, tangent and binormal.
  SurfaceFrame frame_at(double u, double v) const;

  // Appends 200 points bounding the displaced surface: 10 × 10 surface
  // points, each followed by itself moved along the unit normal by the
  // displacement scale plus bias.
  void sample_bounding_points(const DisplacementSettings& displacement,
                              std::vector<Point3d>& points) const;

  int get_ns() const { return nS; }
  int get_nt() const { return nT; }
  int get_samples() const { return static_cast<int>(basis_s.size() / nS) - 1; }
  const std::vector<Vec3f>& get_control_points() const { return control_points; }
  const std::vector<Vec3f>& get_net() const { return net; }
  const std::vector<double>& get_knots_s() const { return knots_s; }
  const std::vector<double>& get_knots_t() const { return knots_t; }
  const std::vector<float>& get_basis_s() const { return basis_s; }
  const std::vector<float>& get_basis_t() const { return basis_t; }
  const std::vector<float>& get_dbasis_s() const { return dbasis_s; }
  const std::vector<float>& get_dbasis_t() const { return dbasis_t; }

 private:
  std::shared_ptr<HostBuffer2dArrayAccessor<float>> table_accessor(std::vector<float>& table,
                                                                   int n);

  std::int32_t nS;                    // net columns: 3 × cols + 1
  std::int32_t nT;                    // net rows: 3 × rows + 1
  std::vector<Vec3f> control_points;  // layer pixels, row by row
  std::vector<Vec3f> net;             // grid units, row by row
  std::vector<double> knots_s;
  std::vector<double> knots_t;
  std::vector<float> basis_s;  // (samples + 1) rows of nS
  std::vector<float> basis_t;  // (samples + 1) rows of nT
  std::vector<float> dbasis_s;
  std::vector<float> dbasis_t;
};

}  // namespace tolvek
