/*
 * Parses a flattened grid into a FlatGrid and renders it as text, one line per cell.
 * read_flat_grid checks the leading tag, reads the cell count, columns and rows from fixed
 * offsets, and refuses a grid whose cell count does not fit its size. It then decodes each
 * fixed-width cell. describe_flat_grid needs only the parsed result.
 */
#include "host/effect/flat_grid.h"

#include <cstdio>
#include <cstring>

namespace fxhost {

namespace {
constexpr std::size_t kHeaderBytes = 20;
// One selection byte followed by five handles of kHandleBytes each: 1 + 5 × 14 = 71.
constexpr std::size_t kCellBytes = 71;
// Two flag bytes then three 4-byte floats: 2 + 3 × 4 = 14.
constexpr std::size_t kHandleBytes = 14;

template <typename T>
T read_le(const std::uint8_t* p) {
  T value;
  // Copying bytes instead of casting lets unaligned offsets such as q + 2 be read.
  std::memcpy(&value, p, sizeof value);  // the machine is little-endian, as the format
  return value;
}
}  // namespace

std::optional<FlatGrid> read_flat_grid(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < kHeaderBytes + 4 || std::memcmp(bytes.data(), "QRVN", 4) != 0)
    return std::nullopt;
  const auto count = read_le<std::int32_t>(&bytes[8]);
  FlatGrid grid;
  grid.columns = read_le<std::int32_t>(&bytes[12]);
  grid.rows = read_le<std::int32_t>(&bytes[16]);
  // The count is of corners, not patches: a grid of 3 columns and 2 rows must hold 4 × 3 = 12
  // cells.
  if (count < 0 || grid.columns < 1 || grid.rows < 1 || grid.columns > 20 || grid.rows > 20 ||
      count != (grid.columns + 1) * (grid.rows + 1))
    return std::nullopt;
  // That 3 × 2 grid needs at least 20 + 71 × 12 + 4 = 876 bytes.
  if (bytes.size() < kHeaderBytes + kCellBytes * std::size_t(count) + 4) return std::nullopt;
  const std::uint8_t* p = &bytes[kHeaderBytes];
  for (std::int32_t i = 0; i < count; ++i, p += kCellBytes) {
    FlatGridCell cell{};
    cell.selected = p[0] != 0;
    for (int h = 0; h < 5; ++h) {
      const std::uint8_t* q = p + 1 + h * kHandleBytes;
      cell.handles[h] = {q[0] != 0, q[1] != 0, read_le<float>(q + 2), read_le<float>(q + 6),
                         read_le<float>(q + 10)};
    }
    grid.cells.push_back(cell);
  }
  return grid;
}

std::string describe_flat_grid(const FlatGrid& grid) {
  std::string text;
  char line[64];
  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    // Row is i / (columns + 1) and column is i % (columns + 1): with 3 columns, cell 5 is row 1,
    // column 1. All five handles follow on the same line.
    std::snprintf(line, sizeof line, "cell %zu %zu", i / std::size_t(grid.columns + 1),
                  i % std::size_t(grid.columns + 1));
    text += line;
    for (const FlatGridHandle& h : grid.cells[i].handles) {
      std::snprintf(line, sizeof line, "  %d %d %.9g %.9g %.9g", h.enabled, h.selected, h.x, h.y,
                    h.z);
      text += line;
    }
    text += '\n';
  }
  return text;
}

}  // namespace fxhost
