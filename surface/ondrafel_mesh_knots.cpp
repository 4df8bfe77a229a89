/*
 * The constructor sizes the net, builds the knot vectors and basis tables, and fills the grid-unit
 * net through update_control_net. update_control_net writes each patch's 4 × 4 block of the net
 * from the handles of its four corner cells. scale_to_layer then recomputes each block's four
 * interior points and writes the pixel net. Until scale_to_layer runs, the pixel net is zero, so
 * evaluate, frame_at, compute_crc16 and the control-point accessor all see zeros. The accessors
 * hand out views into these vectors without copying them.
 */
#include "surface/ondrafel_mesh_knots.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "surface/basis_table.h"
#include "surface/crc16.h"
#include "surface/knot_vector.h"

namespace tolvek {

namespace {

// compute_crc16 and the control-point accessor read `control_points` as nS × nT × 3 consecutive
// floats.
static_assert(sizeof(Vec3f) == 3 * sizeof(float), "the net is read as packed floats");

Vec3f position_of(const CpHandle& h) { return Vec3f{h.x, h.y, h.z}; }

// The parallelogram completion P + (A - P) + (B - P) of a corner P and its two
// edge handles A and B: differences in float, the sum in double.
float twist_coordinate(float p, float a, float b) {
  // Algebraically this is a + b − p. For example, p = 0, a = 1 and b = 2 give 3.
  return static_cast<float>(static_cast<double>(p) + static_cast<double>(a - p) +
                            static_cast<double>(b - p));
}

Vec3f twist_point(const OD_Cp& cell, int slot_a, int slot_b) {
  const CpHandle& p = cell.get_handle(kCpPosition);
  const CpHandle& a = cell.get_handle(slot_a);
  const CpHandle& b = cell.get_handle(slot_b);
  return Vec3f{twist_coordinate(p.x, a.x, b.x), twist_coordinate(p.y, a.y, b.y),
               twist_coordinate(p.z, a.z, b.z)};
}

// edge_a + edge_b - corner in float, left to right.
Vec3f completed(const Vec3f& edge_a, const Vec3f& edge_b, const Vec3f& corner) {
  // scale_to_layer overwrites the twist points from update_control_net with this float form. The
  // pixel net is scaled from these values, so they can differ from twist_coordinate's results in
  // the last bits.
  return edge_a + edge_b - corner;
}

// Little-endian bytes of the value's bits, whatever the host's byte order.
template <typename Bits, typename Value>
std::uint16_t crc16_of_values(std::uint16_t crc, const Value* values, std::size_t count) {
  // Byte k is taken as `bits >> 8k`, so a value 0x01020304 feeds 04 03 02 01 on any host.
  static_assert(sizeof(Bits) == sizeof(Value), "bit image of the value");
  for (std::size_t i = 0; i < count; ++i) {
    Bits bits;
    std::memcpy(&bits, &values[i], sizeof bits);
    unsigned char bytes[sizeof(Bits)];
    for (std::size_t k = 0; k < sizeof(Bits); ++k)
      bytes[k] = static_cast<unsigned char>(bits >> (8 * k));
    crc = crc16_update(crc, bytes, sizeof bytes);
  }
  return crc;
}

}  // namespace

OndrafelMeshKnots::OndrafelMeshKnots(const ControlPointGrid& grid, int samples)
    : nS(3 * grid.get_cols() + 1), nT(3 * grid.get_rows() + 1) {
  if (grid.get_cols() < 1 || grid.get_rows() < 1)
    throw std::invalid_argument("control net of an empty grid");
  if (samples < 1) throw std::invalid_argument("basis tables need at least one sample");
  // Both nets have nS × nT entries; for a 2 × 1 grid that is 28.
  const std::size_t points = static_cast<std::size_t>(nS) * nT;
  control_points.assign(points, Vec3f{});
  net.assign(points, Vec3f{});
  knots_s = make_clamped_knots(grid.get_cols());
  knots_t = make_clamped_knots(grid.get_rows());
  basis_s = build_basis_table(nS, knots_s, samples);
  basis_t = build_basis_table(nT, knots_t, samples);
  dbasis_s = build_derivative_table(nS, knots_s, samples);
  dbasis_t = build_derivative_table(nT, knots_t, samples);
  update_control_net(grid);
}

void OndrafelMeshKnots::update_control_net(const ControlPointGrid& grid) {
  // cols and rows come back from the net size, for example (7 − 1) / 3 = 2. This is why a grid of
  // another size is rejected before any entry is written.
  const int cols = (nS - 1) / 3;
  const int rows = (nT - 1) / 3;
  if (grid.get_cols() != cols || grid.get_rows() != rows)
    throw std::invalid_argument("grid size differs from the control net's");
  const auto cell = [&](int i, int j) -> const OD_Cp& {
    // Cells are stored row by row, with cols + 1 cells in a row. The corners of patch (i, j) are
    // therefore cells (i, j), (i, j + 1), (i + 1, j) and (i + 1, j + 1). With cols = 2, cell (1,
    // 0) is index 3.
    return grid.get_cell_const(i * (cols + 1) + j);
  };
  const auto handle = [&](int i, int j, int slot) {
    return position_of(cell(i, j).get_handle(slot));
  };
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      Vec3f* row[4];
      // row[k] points at net row 3i + k, column 3j. Neighbouring patches share their boundary row
      // and column. Both write them from the same cells, so the values agree.
      for (int k = 0; k < 4; ++k) row[k] = &net[static_cast<std::size_t>(3 * i + k) * nS + 3 * j];
      // The top and bottom rows take corner positions and ±U handles. The outer columns take ±V
      // handles, and each inner point is a corner's twist point.
      row[0][0] = handle(i, j, kCpPosition);
      row[0][1] = handle(i, j, kCpPlusU);
      row[0][2] = handle(i, j + 1, kCpMinusU);
      row[0][3] = handle(i, j + 1, kCpPosition);
      row[1][0] = handle(i, j, kCpPlusV);
      row[1][1] = twist_point(cell(i, j), kCpPlusU, kCpPlusV);
      row[1][2] = twist_point(cell(i, j + 1), kCpMinusU, kCpPlusV);
      row[1][3] = handle(i, j + 1, kCpPlusV);
      row[2][0] = handle(i + 1, j, kCpMinusV);
      row[2][1] = twist_point(cell(i + 1, j), kCpPlusU, kCpMinusV);
      row[2][2] = twist_point(cell(i + 1, j + 1), kCpMinusU, kCpMinusV);
      row[2][3] = handle(i + 1, j + 1, kCpMinusV);
      row[3][0] = handle(i + 1, j, kCpPosition);
      row[3][1] = handle(i + 1, j, kCpPlusU);
      row[3][2] = handle(i + 1, j + 1, kCpMinusU);
      row[3][3] = handle(i + 1, j + 1, kCpPosition);
    }
  }
}

void OndrafelMeshKnots::scale_to_layer(unsigned width, unsigned height) {
  const auto N = [&](int r, int c) -> Vec3f& { return net[static_cast<std::size_t>(r) * nS + c]; };
  // The loop steps one 4 × 4 block at a time. r0 + 3 < nT holds for exactly rows blocks, and the
  // same holds for the columns.
  for (int r0 = 0; r0 + 3 < nT; r0 += 3) {
    const int r1 = r0 + 1, r2 = r0 + 2, r3 = r0 + 3;
    for (int c0 = 0; c0 + 3 < nS; c0 += 3) {
      const int c1 = c0 + 1, c2 = c0 + 2, c3 = c0 + 3;
      // Each inner point is the edge point in its row plus the edge point in its column minus
      // their shared corner. This matches twist_point's result but is computed in float.
      N(r1, c1) = completed(N(r1, c0), N(r0, c1), N(r0, c0));
      N(r1, c2) = completed(N(r1, c3), N(r0, c2), N(r0, c3));
      N(r2, c1) = completed(N(r2, c0), N(r3, c1), N(r3, c0));
      N(r2, c2) = completed(N(r2, c3), N(r3, c2), N(r3, c3));
    }
  }
  // Depth scales with the width, so a bend keeps its proportions when the
  // layer is not square.
  const float half_width = static_cast<float>(width) / 2.0f;
  // A grid point is multiplied by half the layer size. With width 800, x = 0.5 becomes 200 px, and
  // so does z = 0.5.
  const float half_height = static_cast<float>(height) / 2.0f;
  std::transform(net.begin(), net.end(), control_points.begin(), [&](const Vec3f& p) {
    return Vec3f{p.x * half_width, p.y * half_height, p.z * half_width};
  });
}

std::uint16_t OndrafelMeshKnots::compute_crc16() const {
  std::uint16_t crc = kCrc16Start;
  // The pixel net is hashed by float bits, three per point. The knots are then hashed by their
  // 64-bit double bits.
  crc = crc16_of_values<std::uint32_t>(crc, reinterpret_cast<const float*>(control_points.data()),
                                       control_points.size() * 3);
  crc = crc16_of_values<std::uint64_t>(crc, knots_s.data(), knots_s.size());
  crc = crc16_of_values<std::uint64_t>(crc, knots_t.data(), knots_t.size());
  return crc;
}

std::shared_ptr<HostBuffer2dArrayAccessor<float>> OndrafelMeshKnots::get_control_points_accessor() {
  // Rows are nS points long, with a pitch of 12 × nS bytes and three channels per point.
  return std::make_shared<HostBuffer2dArrayAccessor<float>>(
      reinterpret_cast<float*>(control_points.data()), nS, nT, nS * sizeof(Vec3f), kThreeChannels);
}

std::shared_ptr<HostBuffer2dArrayAccessor<float>> OndrafelMeshKnots::table_accessor(
    std::vector<float>& table, int n) {
  // The table is n wide, and its height is size / n, which is samples + 1 rows.
  return make_float_accessor(table, n, table.size() / n, n * sizeof(float));
}

std::shared_ptr<HostBuffer2dArrayAccessor<float>> OndrafelMeshKnots::get_s_basis_accessor() {
  return table_accessor(basis_s, nS);
}

std::shared_ptr<HostBuffer2dArrayAccessor<float>> OndrafelMeshKnots::get_t_basis_accessor() {
  return table_accessor(basis_t, nT);
}

std::shared_ptr<HostBuffer2dArrayAccessor<float>> OndrafelMeshKnots::get_ds_basis_accessor() {
  return table_accessor(dbasis_s, nS);
}

std::shared_ptr<HostBuffer2dArrayAccessor<float>> OndrafelMeshKnots::get_dt_basis_accessor() {
  return table_accessor(dbasis_t, nT);
}

SurfaceSample OndrafelMeshKnots::evaluate(double u, double v) const {
  // The surface is evaluated from the pixel net, so the result is in layer pixels.
  return evaluate_surface(nS, basis_s, dbasis_s, nT, basis_t, dbasis_t, control_points, u, v);
}

SurfaceFrame OndrafelMeshKnots::frame_at(double u, double v) const {
  const SurfaceSample s = evaluate(u, v);
  return compute_surface_frame(u, v, s.position, s.du, s.dv);
}

void OndrafelMeshKnots::sample_bounding_points(const DisplacementSettings& displacement,
                                               std::vector<Point3d>& points) const {
  // Keep off the exact ends of the parameter range.
  const auto parameter = [](int k) {
    // k / 9 for k = 0 to 9, clamped so that k = 0 gives 1/8388608 and k = 9 gives 0.9999999.
    return std::clamp(static_cast<float>(k) / 9.0f, 1.0f / 8388608.0f, 0.9999999f);
  };
  // For example, scale 20 and bias −5 put the second point 15 units along the normal.
  const float offset = displacement.scale + displacement.bias;
  for (int i = 0; i < 10; ++i) {
    const float v = parameter(i);
    for (int j = 0; j < 10; ++j) {
      const float u = parameter(j);
      const SurfaceFrame frame = frame_at(u, v);
      const Vec3f n = unit(frame.normal);
      const Vec3f& p = frame.position;
      points.push_back(Point3d{p.x, p.y, p.z});
      // The offset is added in double, although the surface point and the normal are float.
      points.push_back(Point3d{static_cast<double>(p.x) + static_cast<double>(n.x) * offset,
                               static_cast<double>(p.y) + static_cast<double>(n.y) * offset,
                               static_cast<double>(p.z) + static_cast<double>(n.z) * offset});
    }
  }
}

}  // namespace tolvek
