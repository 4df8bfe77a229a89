#include "surface/jittered_parameter_grid.h"

#include <algorithm>

#include "surface/mesh_jitter_generator.h"

namespace tolvek {

namespace {

// index / (count - 1) in [0, 1]; 0 for a single vertex.
float grid_parameter(int index, int count) {
  if (count <= 1) return 0.0f;
  return std::clamp(static_cast<float>(index) / static_cast<float>(count - 1), 0.0f, 1.0f);
}

bool is_interior(int index, int count) { return index > 0 && index < count - 1; }

}  // namespace

void make_jittered_parameter_grid(int columns, int rows, float* out) {
  const auto jitter = make_mesh_jitter_generator();
  const float amplitude = 0.05f / static_cast<float>(std::max(columns, rows));
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      // Only interior vertices move, u drawn before v; every border vertex
      // keeps its lattice place and draws nothing.
      double u = grid_parameter(j, columns);
      double v = grid_parameter(i, rows);
      if (is_interior(j, columns) && is_interior(i, rows)) {
        u += jitter->draw() * amplitude;
        v += jitter->draw() * amplitude;
      }
      *out++ = static_cast<float>(u);
      *out++ = static_cast<float>(v);
    }
  }
}

}  // namespace tolvek
