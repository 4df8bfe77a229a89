#pragma once
// A layer's placement as the renderer and the editor need it: the 3D
// transform of the effect's own transform controls, moved in the camera's
// image plane by the 2D transform controls, with the camera and the sizes it
// was built for.
#include <array>

#include "surface/matrix4d.h"
#include "surface/point3d.h"
#include "surface/size2d.h"

namespace tolvek {

// x and y.
using Offset2d = std::array<double, 2>;

struct ModelingTransform {
  // Sizes 0, model the identity, everything else zero.
  ModelingTransform();
  // Rotations and orientation in degrees about x, y and z; position and
  // anchor in pixels; the 2D offsets in render pixels.
  ModelingTransform(const Point3d& rotation, const Point3d& orientation, const Point3d& scale,
                    const Point3d& position, const Point3d& anchor, const Offset2d& position_2d,
                    const Offset2d& anchor_2d, const Matrix4d& view, const Matrix4d& projection,
                    TSize2D<int> render_size, TSize2D<int> comp_size);

  Point3d rotation;
  Point3d orientation;
  Point3d scale;
  Point3d position;
  Point3d anchor;
  Offset2d position_2d{};
  Offset2d anchor_2d{};
  Matrix4d view;
  Matrix4d projection;
  TSize2D<int> render_size;
  TSize2D<int> comp_size;
  // Layer to world, from all of the above.
  Matrix4d model;
};

}  // namespace tolvek
