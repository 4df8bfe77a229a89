#pragma once
// The control grid the user edits: up to 21 x 21 cells, each a control point
// with four tangent handles. The value holds no pointers and owns no memory,
// so it is copied as one block and lives inside host memory handles.
#include <array>
#include <cstdint>
#include <type_traits>

#include <boost/function.hpp>

#include "surface/arb_param_reader.h"
#include "surface/auto_tangent_settings.h"
#include "surface/grid_cells.h"

// Called after a move with the moved cell's row, column and new state.
using MoveNotifier = boost::function<void(int row, int column, const OD_Cp& cell)>;

// Axis locks of a move.
enum MoveAxisLock : int {
  kMoveAllAxes = 0,
  kMoveXOnly = 1,
  kMoveYOnly = 2,
  kMoveZOnly = 3,
};

struct ControlPointGrid {
  // Row by row; the first (cols + 1) x (rows + 1) are in use, the rest keep
  // whatever they held.
  GridCells cells{};
  std::int32_t cols = 0;  // patch columns (intervals along u)
  std::int32_t rows = 0;  // patch rows (intervals along v)
  std::int32_t reserved_before_settings = 0;
  AutoTangentSettings auto_tangents{};
  // Carried for the caller; nothing here reads it.
  std::array<float, 3> aspect{1.0f, 1.0f, 1.0f};
  std::int32_t reserved_at_end = 0;

  // Each of these first resets the whole value (fresh cells, default
  // settings, aspect 1), then builds as named.
  void init_lattice(int cols, int rows);
  void copy_plain(const ControlPointGrid& source);
  void copy_with_auto_tangents(const ControlPointGrid& source, double aspect_x, double aspect_y,
                               double aspect_z, const AutoTangentSettings& settings);
  // Samples the old grid's surface at a cols × rows lattice: points from the
  // surface, tangent handles from its slopes. Grids under 4 × 4 are then
  // refitted to the old surface. The old grid may be this one.
  void init_resampled(const ControlPointGrid& old, int cols, int rows);
  // All five slots of every used cell from 15 values each (position, -u, +u,
  // -v, +v; x, y, z), flags cleared.
  void init_from_parameters(const double* parameters, int cols, int rows);
  // Throws std::runtime_error "Invalid parameter file." on an inconsistent
  // count or a source too short; this value is left untouched then.
  void read_from(tolvek::IARBParamReader& reader);

  int get_cols() const { return cols; }
  int get_rows() const { return rows; }
  int get_cell_count() const { return (cols + 1) * (rows + 1); }

  // Any index of the 441 cells, whether in use or not; others throw
  // std::out_of_range.
  OD_Cp& get_cell(int index);
  const OD_Cp& get_cell_const(int index) const;
  OD_Cp* get_cell_ptr(int index) { return &get_cell(index); }
  // The cell of row r, column c of the cells in use.
  static OD_Cp& get_cell_at(ControlPointGrid& grid, int r, int c) {
    return grid.get_cell(c + r * (grid.cols + 1));
  }
  static const OD_Cp& get_cell_at(const ControlPointGrid& grid, int r, int c) {
    return grid.get_cell_const(c + r * (grid.cols + 1));
  }

  void clear_selection();
  bool equals(const ControlPointGrid& other) const;

  // Result gets the first grid's counts; positions blend only between grids
  // of equal counts. The result keeps its own settings and applies them.
  static void interpolate(ControlPointGrid& result, const ControlPointGrid& first,
                          const ControlPointGrid& second, float t);

  void move_handle_by(int cell_index, int axis_lock, int slot, bool mirror, float dx, float dy,
                      float dz, const MoveNotifier& notify);
  void move_handle_to(int row, int column, int axis_lock, int slot, bool mirror, float x, float y,
                      float z);

  // Rewrites the tangent handles of the used cells from their positions;
  // nothing happens while the settings are disabled.
  static void apply_auto_tangents(GridCells& cells, int cols, int rows,
                                  const AutoTangentSettings& settings);
};

static_assert(std::is_trivially_copyable_v<ControlPointGrid>,
              "grids are copied byte for byte inside host handles");
static_assert(sizeof(ControlPointGrid) == sizeof(GridCells) + 12 + sizeof(AutoTangentSettings) + 16,
              "no hidden padding");
