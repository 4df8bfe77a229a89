#pragma once
// What the window tests read back from fxhost's files: the pictures of the
// composition window, the scenes a gesture saved and the grids they hold.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // Cairo's premultiplied words
  std::uint32_t at(int x, int y) const { return argb[std::size_t(y) * width + x]; }
};

// Empty when the file is no PNG.
Picture read_png(const std::string& path);

nlohmann::json read_json(const std::string& path);

// A grid point's position handle as the grid value holds it: grid units,
// and whether it is selected.
struct GridPoint {
  double x = 0, y = 0;
  bool selected = false;
};
using GridPoints = std::map<std::pair<int, int>, GridPoint>;  // by (row, column)

// "fxhost grid --read" prints a cell a line, "cell ROW COLUMN" and then the
// enabled and selected flags and x, y, z of its five handles, the position
// first.
GridPoints parse_grid(const std::string& text);
// The whole line of handle `slot` of cell (row, column) as x and y.
std::pair<double, double> handle_of(const std::string& text, int row, int column, int slot);
