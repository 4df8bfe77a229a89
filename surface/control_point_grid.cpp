/*
 * Builds, copies, loads, compares, blends and edits a grid of control-point cells stored row by
 * row, cols + 1 cells per row. The two initialisers reset the whole grid before filling it.
 * Loading fills a local grid and assigns it only after every cell has been read, so a refused or
 * throwing read leaves the current grid as it was. Blending and every handle move end by
 * re-deriving tangents with the grid's stored settings, which do nothing unless enabled.
 */
#include "surface/control_point_grid.h"

#include <cstdint>
#include <stdexcept>

namespace {
const char* const kInvalidParameterFile = "Invalid parameter file.";

// Also marks the handle enabled, so every handle the lattice places is switched on.
void place(CpHandle& handle, float x, float y, float z) {
  handle.enabled = true;
  handle.x = x;
  handle.y = y;
  handle.z = z;
}

void offset(CpHandle& handle, float dx, float dy, float dz) {
  handle.x += dx;
  handle.y += dy;
  handle.z += dz;
}

// Pairs each odd slot with the slot after it and each even slot with the one before: 1 with 2, 3
// with 4.
int opposite_slot(int slot) { return slot % 2 == 1 ? slot + 1 : slot - 1; }
}  // namespace

void ControlPointGrid::init_lattice(int new_cols, int new_rows) {
  if (!valid_grid_counts(new_cols, new_rows))
    throw std::invalid_argument("grid counts must lie between 1 and 20");
  *this = ControlPointGrid{};
  cols = new_cols;
  rows = new_rows;
  // A handle sits a third of a patch span from its point on a lattice running from -1 to 1; with
  // cols = 2, su = 1/3, points step by 1.0 and handles sit at ±1/3.
  const float su = 2.0f / static_cast<float>(3 * cols);
  const float sv = 2.0f / static_cast<float>(3 * rows);
  float y = -1.0f;
  for (int j = 0; j <= rows; ++j) {
    float x = -1.0f;
    for (int k = 0; k <= cols; ++k) {
      OD_Cp& cell = get_cell(j * (cols + 1) + k);
      place(cell.edit_handle(kCpPosition), x, y, 0.0f);
      // Handles that would point past the grid's border are left at their reset values.
      if (k < cols) place(cell.edit_handle(kCpPlusU), x + su, y, 0.0f);
      if (k > 0) place(cell.edit_handle(kCpMinusU), x - su, y, 0.0f);
      if (j < rows) place(cell.edit_handle(kCpPlusV), x, y + sv, 0.0f);
      if (j > 0) place(cell.edit_handle(kCpMinusV), x, y - sv, 0.0f);
      x += 3.0f * su;
    }
    y += 3.0f * sv;
  }
}

void ControlPointGrid::init_from_parameters(const double* parameters, int new_cols, int new_rows) {
  if (!valid_grid_counts(new_cols, new_rows))
    throw std::invalid_argument("grid counts must lie between 1 and 20");
  *this = ControlPointGrid{};
  cols = new_cols;
  rows = new_rows;
  // Reads three doubles per handle, cell by cell and slot by slot, so `parameters` must hold cell
  // count × slot count × 3 values; enabled flags keep their reset values.
  for (int i = 0; i < get_cell_count(); ++i) {
    for (CpHandle& handle : get_cell(i).handles) {
      handle.x = static_cast<float>(*parameters++);
      handle.y = static_cast<float>(*parameters++);
      handle.z = static_cast<float>(*parameters++);
    }
  }
}

// Only cells and counts carry over; every other member returns to its default.
void ControlPointGrid::copy_plain(const ControlPointGrid& source) {
  ControlPointGrid copy;
  copy.cells = source.cells;
  copy.cols = source.cols;
  copy.rows = source.rows;
  *this = copy;
}

void ControlPointGrid::copy_with_auto_tangents(const ControlPointGrid& source, double aspect_x,
                                               double aspect_y, double aspect_z,
                                               const AutoTangentSettings& settings) {
  copy_plain(source);
  auto_tangents = settings;
  aspect = {static_cast<float>(aspect_x), static_cast<float>(aspect_y),
            static_cast<float>(aspect_z)};
  // Tangents are derived from the copied positions with the newly stored settings.
  apply_auto_tangents(cells, cols, rows, auto_tangents);
}

void ControlPointGrid::read_from(tolvek::IARBParamReader& reader) {
  const std::int32_t count = reader.read_int();
  const std::int32_t stored_cols = reader.read_int();
  const std::int32_t stored_rows = reader.read_int();
  // Counts beyond the storage are refused before any cell is read.
  if (!valid_grid_counts(stored_cols, stored_rows) ||
      count != (std::int64_t{stored_cols} + 1) * (std::int64_t{stored_rows} + 1) ||
      !reader.has_room(count))
    throw std::runtime_error(kInvalidParameterFile);

  ControlPointGrid read;
  read.cols = stored_cols;
  read.rows = stored_rows;
  for (int i = 0; i < count; ++i) {
    OD_Cp& cell = read.get_cell(i);
    cell.any_selected = reader.read_bool();
    for (int slot = 0; slot < kCpSlotCount; ++slot) cell.edit_handle(slot) = reader.read_handle();
  }
  *this = read;
}

OD_Cp& ControlPointGrid::get_cell(int index) { return grid_cell_at(cells, index); }

const OD_Cp& ControlPointGrid::get_cell_const(int index) const {
  return grid_cell_at(cells, index);
}

void ControlPointGrid::clear_selection() {
  for (int i = 0; i < get_cell_count(); ++i) {
    OD_Cp& cell = get_cell(i);
    cell.any_selected = false;
    for (CpHandle& handle : cell.handles) handle.selected = false;
  }
}

bool ControlPointGrid::equals(const ControlPointGrid& other) const {
  if (cols != other.cols || rows != other.rows) return false;
  for (int i = 0; i < get_cell_count(); ++i)
    if (!get_cell_const(i).equals(other.get_cell_const(i))) return false;
  return true;
}

void ControlPointGrid::interpolate(ControlPointGrid& result, const ControlPointGrid& first,
                                   const ControlPointGrid& second, float t) {
  // Grids of different sizes are not blended: the result takes the first grid's layout and cells
  // unchanged.
  const bool same_size = first.cols == second.cols && first.rows == second.rows;
  result.cols = first.cols;
  result.rows = first.rows;
  for (int i = 0; i < result.get_cell_count(); ++i) {
    OD_Cp& cell = result.get_cell(i);
    if (same_size)
      cell.init_interpolated(first.get_cell_const(i), second.get_cell_const(i), t);
    else
      cell = first.get_cell_const(i);
  }
  apply_auto_tangents(result.cells, result.cols, result.rows, result.auto_tangents);
}

void ControlPointGrid::move_handle_by(int cell_index, int axis_lock, int slot, bool mirror,
                                      float dx, float dy, float dz, const MoveNotifier& notify) {
  OD_Cp& cell = get_cell(cell_index);
  switch (axis_lock) {
    case kMoveXOnly:
      dy = dz = 0.0f;
      break;
    case kMoveYOnly:
      dx = dz = 0.0f;
      break;
    case kMoveZOnly:
      dx = dy = 0.0f;
      break;
    default:
      break;
  }
  // Moving the position offsets every slot, itself included, so the handles travel with their
  // point.
  if (slot == kCpPosition) {
    for (int s = 0; s < kCpSlotCount; ++s) offset(cell.edit_handle(s), dx, dy, dz);
  } else if (slot > kCpPosition && slot < kCpSlotCount) {
    // Computed aside: a locked cell hands out one scratch handle for all slots.
    CpHandle moved = cell.get_handle(slot);
    offset(moved, dx, dy, dz);
    cell.edit_handle(slot) = moved;
    if (mirror) {
      const CpHandle& p = cell.get_handle(kCpPosition);
      CpHandle& opposite = cell.edit_handle(opposite_slot(slot));
      // Reflects the moved handle through the position: p.x = 1 and moved.x = 1.5 put the opposite
      // handle at 0.5.
      opposite.x = 2.0f * p.x - moved.x;
      opposite.y = 2.0f * p.y - moved.y;
      opposite.z = 2.0f * p.z - moved.z;
    }
  }
  apply_auto_tangents(cells, cols, rows, auto_tangents);
  // Row and column come from the index; with cols = 3, index 9 is row 2, column 1.
  notify(cell_index / (cols + 1), cell_index % (cols + 1), cell);
}

void ControlPointGrid::move_handle_to(int row, int column, int axis_lock, int slot, bool mirror,
                                      float x, float y, float z) {
  // Widened so row × (cols + 1) cannot overflow; indices outside the cell capacity become -1.
  const std::int64_t wide_index = std::int64_t{row} * (cols + 1) + column;
  const int index =
      wide_index < 0 || wide_index >= kGridCellCapacity ? -1 : static_cast<int>(wide_index);
  float dx = 0.0f, dy = 0.0f, dz = 0.0f;
  // Turns the absolute target into a delta from the handle's current place; a slot out of range
  // leaves all three deltas at zero.
  if (slot >= kCpPosition && slot < kCpSlotCount) {
    const CpHandle& current = get_cell(index).get_handle(slot);
    dx = x - current.x;
    dy = y - current.y;
    dz = z - current.z;
  }
  move_handle_by(index, axis_lock, slot, mirror, dx, dy, dz, [](int, int, const OD_Cp&) {});
}
