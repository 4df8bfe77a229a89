/*
 * Reads back the files the window tests check: a PNG decoded by Cairo into rows of 32-bit words, a
 * whole JSON file, and the text grid listing, either as every cell's position or as one handle of
 * one cell.
 */
#include "window_files.h"

#include <cairo.h>

#include <fstream>
#include <sstream>

Picture read_png(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  Picture p;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    // Each pixel is one 32-bit word at y * stride + x * 4, so any row padding is skipped; a failed
    // load leaves a 0 x 0 Picture.
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        p.argb.push_back(*reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4));
  }
  cairo_surface_destroy(s);
  return p;
}

nlohmann::json read_json(const std::string& path) {
  std::ifstream file(path);
  return nlohmann::json::parse(file);
}

GridPoints parse_grid(const std::string& text) {
  GridPoints points;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    int row = 0, column = 0, enabled = 0, selected = 0;
    double z = 0;
    GridPoint p;
    // Non-cell lines are skipped, only the first handle (the position) is read, and a later line
    // for the same (row, column) replaces an earlier one.
    if (!(words >> word) || word != "cell") continue;
    words >> row >> column >> enabled >> selected >> p.x >> p.y >> z;
    p.selected = selected != 0;
    points[{row, column}] = p;
  }
  return points;
}

std::pair<double, double> handle_of(const std::string& text, int row, int column, int slot) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    int r = -1, c = -1;
    if (!(words >> word >> r >> c) || word != "cell" || r != row || c != column) continue;
    int enabled = 0, selected = 0;
    double x = 0, y = 0, z = 0;
    // Reads slot + 1 groups of five fields and keeps the last, so slot 0 gives the position and
    // slot 2 the third handle; no matching cell gives (0, 0).
    for (int s = 0; s <= slot; ++s) words >> enabled >> selected >> x >> y >> z;
    return {x, y};
  }
  return {0, 0};
}
