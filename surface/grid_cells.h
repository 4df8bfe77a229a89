#pragma once
// The fixed cell storage of a grid and its range-checked access.
#include <array>
#include <cstdint>
#include <stdexcept>

#include "surface/od_cp.h"

constexpr int kMaxGridPatches = 20;
constexpr int kGridCellCapacity = (kMaxGridPatches + 1) * (kMaxGridPatches + 1);

using GridCells = std::array<OD_Cp, kGridCellCapacity>;

// Patch counts the storage holds.
inline bool valid_grid_counts(std::int64_t cols, std::int64_t rows) {
  return cols >= 1 && cols <= kMaxGridPatches && rows >= 1 && rows <= kMaxGridPatches;
}

// Checks against the storage, not against the cells in use.
inline std::size_t checked_cell_index(int index) {
  if (index < 0 || index >= kGridCellCapacity)
    throw std::out_of_range("array<>: index out of range");
  return static_cast<std::size_t>(index);
}

inline OD_Cp& grid_cell_at(GridCells& cells, int index) { return cells[checked_cell_index(index)]; }

inline const OD_Cp& grid_cell_at(const GridCells& cells, int index) {
  return cells[checked_cell_index(index)];
}
