#pragma once
// Projection of points to window coordinates, the frustum and orthographic
// matrices shared by the cameras, the shadow maps and the editor, and the
// editor's mapping of grid points to the composition window and back.
#include <array>
#include <cstdint>

#include "surface/matrix4d.h"
#include "surface/size2d.h"
#include "surface/vec3f.h"

// x, y, width, height.
using Viewport = std::array<std::int32_t, 4>;

// (x, y, z, 1) × model_view × projection into the viewport; window z in
// [0, 1] for points between the clip planes. Returns false and leaves the
// outputs untouched when clip w is below 2^-52 (points behind the eye) or is
// not a number.
bool project_point(double x, double y, double z, const Matrix4d& model_view,
                   const Matrix4d& projection, const Viewport& viewport, double& window_x,
                   double& window_y, double& window_z);

// m = m × F with F the glFrustum or glOrtho matrix: points go through m first.
void multiply_frustum(double left, double right, double bottom, double top, double near, double far,
                      Matrix4d& m);
void multiply_ortho(double left, double right, double bottom, double top, double near, double far,
                    Matrix4d& m);

struct ProjectionContext {
  // Keeps the matrices, the viewport (0, 0, width, height), model × view and
  // its inverse (the adjugate when model × view is singular).
  ProjectionContext(const Matrix4d& model, const Matrix4d& view, const Matrix4d& projection,
                    tolvek::TSize2D<int> viewport_size);

  // Window x, window y and depth of a point; a point that cannot be projected
  // gets depth -3.4028235e38, which callers test to skip it.
  Vec3f project_point_with_view(const Vec3f& p) const;
  Vec3f project_point_with_model_view(const Vec3f& p) const;
  // (x, y, z, 1) × inverse_model_view, without the perspective division.
  Vec3f transform_by_inverse(const Vec3f& p) const;

  Matrix4d model;       // layer to world
  Matrix4d view;        // world to camera
  Matrix4d model_view;  // model × view
  Matrix4d projection;
  Matrix4d inverse_model_view;
  Viewport viewport;
};
