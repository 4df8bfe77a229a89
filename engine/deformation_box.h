#pragma once
// The deformation region drawn as a white wire box over the scene.

#include "surface/matrix4d.h"
#include "surface/point3d.h"

namespace tolvek {

class IDeformationCollection;
class IProgram;

// When the box is visible: binds the flat-shading program, gives it the
// camera's view and draws the box. The view matrices are the camera's.
void draw_deformation_box(const IDeformationCollection& deformation, const Matrix4d& view,
                          const Matrix4d& inverse_view, IProgram& program);

// A unit wire cube scaled to the box, 5 pixels wide and white whatever the
// caller's state, which is restored afterwards.
void draw_wireframe_cube(const Point3d& centre, const Point3d& size);

}  // namespace tolvek
