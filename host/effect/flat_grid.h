#pragma once
// The effect's stored grid as the host reads it for people: the documented
// byte layout of a flattened grid ("QRVN", version, cell count, columns, rows,
// the cells, "QRVN"). The host only reads it; the effect alone writes it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fxhost {

struct FlatGridHandle {
  bool enabled;
  bool selected;
  float x, y, z;
};

struct FlatGridCell {
  bool selected;
  FlatGridHandle handles[5];  // the point, then tangents -u, +u, -v, +v
};

struct FlatGrid {
  std::int32_t columns;
  std::int32_t rows;
  std::vector<FlatGridCell> cells;
};

// Nothing when the bytes are not a complete flattened grid.
std::optional<FlatGrid> read_flat_grid(const std::vector<std::uint8_t>& bytes);

// One line per cell: "row column", then per handle "enabled selected x y z"
// with 9 significant digits.
std::string describe_flat_grid(const FlatGrid& grid);

}  // namespace fxhost
