#include "engine/solid_teapot.h"

#include <GL/glew.h>

#include <array>
#include <cmath>

namespace tolvek {
namespace {

using Vec3 = std::array<double, 3>;

// Control-point indices of the ten Bezier patches, four rows of four.
constexpr int kPatches[10][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},                            // rim
    {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},                  // body
    {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39},                  // body
    {40, 41, 42, 40, 43, 44, 45, 46, 47, 47, 47, 47, 48, 49, 50, 51},                  // lid
    {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63},                  // lid
    {64, 64, 64, 64, 65, 66, 67, 68, 69, 70, 71, 72, 39, 38, 37, 36},                  // bottom
    {73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88},                  // handle
    {85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100},                 // handle
    {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116},  // spout
    {113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128},  // spout
};

// The first six patches cover one quarter turn about z and are repeated in
// the other three quarters; the rest cover the half y <= 0 and are mirrored.
constexpr int kQuarterTurnPatches = 6;

// Control points, z up, the pot standing on z = 0.
constexpr double kPoints[129][3] = {
    {1.4, 0, 2.4},
    {1.4, -0.784, 2.4},
    {0.784, -1.4, 2.4},
    {0, -1.4, 2.4},
    {1.3375, 0, 2.53125},
    {1.3375, -0.749, 2.53125},
    {0.749, -1.3375, 2.53125},
    {0, -1.3375, 2.53125},
    {1.4375, 0, 2.53125},
    {1.4375, -0.805, 2.53125},
    {0.805, -1.4375, 2.53125},
    {0, -1.4375, 2.53125},
    {1.5, 0, 2.4},
    {1.5, -0.84, 2.4},
    {0.84, -1.5, 2.4},
    {0, -1.5, 2.4},
    {1.75, 0, 1.875},
    {1.75, -0.98, 1.875},
    {0.98, -1.75, 1.875},
    {0, -1.75, 1.875},
    {2, 0, 1.35},
    {2, -1.12, 1.35},
    {1.12, -2, 1.35},
    {0, -2, 1.35},
    {2, 0, 0.9},
    {2, -1.12, 0.9},
    {1.12, -2, 0.9},
    {0, -2, 0.9},
    {2, 0, 0.45},
    {2, -1.12, 0.45},
    {1.12, -2, 0.45},
    {0, -2, 0.45},
    {1.5, 0, 0.225},
    {1.5, -0.84, 0.225},
    {0.84, -1.5, 0.225},
    {0, -1.5, 0.225},
    {1.5, 0, 0.15},
    {1.5, -0.84, 0.15},
    {0.84, -1.5, 0.15},
    {0, -1.5, 0.15},
    {0, 0, 3.15},
    {0, -0.002, 3.15},
    {0.002, 0, 3.15},
    {0.8, 0, 3.15},
    {0.8, -0.45, 3.15},
    {0.45, -0.8, 3.15},
    {0, -0.8, 3.15},
    {0, 0, 2.85},
    {0.2, 0, 2.7},
    {0.2, -0.112, 2.7},
    {0.112, -0.2, 2.7},
    {0, -0.2, 2.7},
    {0.4, 0, 2.55},
    {0.4, -0.224, 2.55},
    {0.224, -0.4, 2.55},
    {0, -0.4, 2.55},
    {1.3, 0, 2.55},
    {1.3, -0.728, 2.55},
    {0.728, -1.3, 2.55},
    {0, -1.3, 2.55},
    {1.3, 0, 2.4},
    {1.3, -0.728, 2.4},
    {0.728, -1.3, 2.4},
    {0, -1.3, 2.4},
    {0, 0, 0},
    {0, -1.425, 0},
    {0.798, -1.425, 0},
    {1.425, -0.798, 0},
    {1.425, 0, 0},
    {0, -1.5, 0.075},
    {0.84, -1.5, 0.075},
    {1.5, -0.84, 0.075},
    {1.5, 0, 0.075},
    {-1.6, 0, 2.025},
    {-1.6, -0.3, 2.025},
    {-1.5, -0.3, 2.25},
    {-1.5, 0, 2.25},
    {-2.3, 0, 2.025},
    {-2.3, -0.3, 2.025},
    {-2.5, -0.3, 2.25},
    {-2.5, 0, 2.25},
    {-2.7, 0, 2.025},
    {-2.7, -0.3, 2.025},
    {-3, -0.3, 2.25},
    {-3, 0, 2.25},
    {-2.7, 0, 1.8},
    {-2.7, -0.3, 1.8},
    {-3, -0.3, 1.8},
    {-3, 0, 1.8},
    {-2.7, 0, 1.575},
    {-2.7, -0.3, 1.575},
    {-3, -0.3, 1.35},
    {-3, 0, 1.35},
    {-2.5, 0, 1.125},
    {-2.5, -0.3, 1.125},
    {-2.65, -0.3, 0.9375},
    {-2.65, 0, 0.9375},
    {-2, 0, 0.9},
    {-2, -0.3, 0.9},
    {-1.9, -0.3, 0.6},
    {-1.9, 0, 0.6},
    {1.7, 0, 1.425},
    {1.7, -0.66, 1.425},
    {1.7, -0.66, 0.6},
    {1.7, 0, 0.6},
    {2.6, 0, 1.425},
    {2.6, -0.66, 1.425},
    {3.1, -0.66, 0.825},
    {3.1, 0, 0.825},
    {2.3, 0, 2.1},
    {2.3, -0.25, 2.1},
    {2.4, -0.25, 2.025},
    {2.4, 0, 2.025},
    {2.7, 0, 2.4},
    {2.7, -0.25, 2.4},
    {3.3, -0.25, 2.4},
    {3.3, 0, 2.4},
    {2.8, 0, 2.475},
    {2.8, -0.25, 2.475},
    {3.525, -0.25, 2.49375},
    {3.525, 0, 2.49375},
    {2.9, 0, 2.475},
    {2.9, -0.15, 2.475},
    {3.45, -0.15, 2.5125},
    {3.45, 0, 2.5125},
    {2.8, 0, 2.4},
    {2.8, -0.15, 2.4},
    {3.2, -0.15, 2.4},
    {3.2, 0, 2.4},
};

// Grid cells per patch side.
constexpr int kSubdivisions = 10;
// Half the pot's height in the data's units: the placement centres it.
constexpr double kHalfHeight = 1.575;

using Patch = std::array<std::array<Vec3, 4>, 4>;  // [row][column]

Vec3 operator+(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 operator*(double s, const Vec3& a) { return {s * a[0], s * a[1], s * a[2]}; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Vec3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

struct Basis {
  double value[4];
  double slope[4];
};

Basis bernstein(double t) {
  const double s = 1.0 - t;
  return {{s * s * s, 3.0 * t * s * s, 3.0 * t * t * s, t * t * t},
          {-3.0 * s * s, 3.0 * s * s - 6.0 * t * s, 6.0 * t * s - 3.0 * t * t, 3.0 * t * t}};
}

Vec3 weighted_sum(const Patch& patch, const double (&row_weights)[4],
                  const double (&column_weights)[4]) {
  Vec3 sum{};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      sum = sum + (row_weights[row] * column_weights[column]) * patch[row][column];
  return sum;
}

// Columns run along u, rows along v; u × v points out of the pot.
TeapotVertex evaluate(const Patch& patch, double u, double v, double size) {
  const Basis bu = bernstein(u);
  const Basis bv = bernstein(v);
  const Vec3 point = weighted_sum(patch, bv.value, bu.value);
  Vec3 along_u = weighted_sum(patch, bv.value, bu.slope);
  const Vec3 along_v = weighted_sum(patch, bv.slope, bu.value);
  // The lid's top and the bottom's centre squeeze the first row of their
  // patches to (nearly) a point, where u gives no direction; there the
  // normal is the limit taken from the change of the u direction along v.
  if (length(along_u) < 0.01 * length(along_v)) along_u = weighted_sum(patch, bv.slope, bu.slope);
  const Vec3 normal = cross(along_u, along_v);
  const double normal_length = length(normal);
  // Rotated −90° about x (z up becomes y up), scaled by size / 2, centred.
  const double scale = size / 2.0;
  const double facing = size < 0.0 ? -1.0 : 1.0;
  TeapotVertex vertex{};
  vertex.position[0] = static_cast<float>(scale * point[0]);
  vertex.position[1] = static_cast<float>(scale * (point[2] - kHalfHeight));
  vertex.position[2] = static_cast<float>(-scale * point[1]);
  vertex.normal[0] = static_cast<float>(facing * normal[0] / normal_length);
  vertex.normal[1] = static_cast<float>(facing * normal[2] / normal_length);
  vertex.normal[2] = static_cast<float>(-facing * normal[1] / normal_length);
  vertex.tex_coord[0] = static_cast<float>(u);
  vertex.tex_coord[1] = static_cast<float>(v);
  return vertex;
}

void append_triangles(const Patch& patch, double size, std::vector<TeapotVertex>& triangles) {
  TeapotVertex grid[kSubdivisions + 1][kSubdivisions + 1];  // [v][u]
  for (int j = 0; j <= kSubdivisions; ++j)
    for (int i = 0; i <= kSubdivisions; ++i)
      grid[j][i] = evaluate(patch, static_cast<double>(i) / kSubdivisions,
                            static_cast<double>(j) / kSubdivisions, size);
  // Clockwise in (u, v), hence clockwise seen from outside.
  for (int j = 0; j < kSubdivisions; ++j) {
    for (int i = 0; i < kSubdivisions; ++i) {
      const TeapotVertex& a = grid[j][i];
      const TeapotVertex& b = grid[j][i + 1];
      const TeapotVertex& c = grid[j + 1][i + 1];
      const TeapotVertex& d = grid[j + 1][i];
      triangles.insert(triangles.end(), {a, d, c, a, c, b});
    }
  }
}

Patch patch_points(int patch_index) {
  Patch patch{};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      const double(&point)[3] = kPoints[kPatches[patch_index][row * 4 + column]];
      patch[row][column] = {point[0], point[1], point[2]};
    }
  return patch;
}

// (x, y) -> (y, −x), a quarter turn that keeps the facing.
Patch quarter_turn(const Patch& patch) {
  Patch turned = patch;
  for (auto& row : turned)
    for (Vec3& point : row) point = {point[1], -point[0], point[2]};
  return turned;
}

// y -> −y with the columns reversed, so that u × v still points outwards.
Patch mirror(const Patch& patch) {
  Patch mirrored{};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      const Vec3& point = patch[row][3 - column];
      mirrored[row][column] = {point[0], -point[1], point[2]};
    }
  return mirrored;
}

}  // namespace

std::vector<TeapotVertex> make_solid_teapot_triangles(double size) {
  std::vector<TeapotVertex> triangles;
  for (int index = 0; index < 10; ++index) {
    Patch patch = patch_points(index);
    if (index < kQuarterTurnPatches) {
      for (int turn = 0; turn < 4; ++turn, patch = quarter_turn(patch))
        append_triangles(patch, size, triangles);
    } else {
      append_triangles(patch, size, triangles);
      append_triangles(mirror(patch), size, triangles);
    }
  }
  return triangles;
}

void draw_solid_teapot(double size) {
  const std::vector<TeapotVertex> triangles = make_solid_teapot_triangles(size);
  glBegin(GL_TRIANGLES);
  for (const TeapotVertex& vertex : triangles) {
    glNormal3fv(vertex.normal);
    glTexCoord2fv(vertex.tex_coord);
    glVertex3fv(vertex.position);
  }
  glEnd();
}

}  // namespace tolvek
