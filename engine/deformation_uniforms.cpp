/*
 * Turns the deformation settings into the uniforms of the Deform block. It builds the box-to-world
 * matrix and inverts it for the world-to-box direction. It sets only the uniforms that the given
 * program declares.
 */
#include "engine/deformation_uniforms.h"

#include "engine/deformation_collection.h"
#include "engine/program.h"

namespace tolvek {

Matrix4d deformation_to_world(const IDeformationCollection& deformation) {
  const Point3d size = deformation.get_region_size();
  const Point3d centre = deformation.get_region_center();
  Matrix4d matrix;
  // The scale sits on the diagonal and the centre in the last row, for row vector * matrix: size
  // (2, 4, 1) with centre (10, 0, 0) sends box x 0.5 to world x 11.
  matrix.m[0] = size.x;
  matrix.m[5] = size.y;
  matrix.m[10] = size.z;
  matrix.m[12] = centre.x;
  matrix.m[13] = centre.y;
  matrix.m[14] = centre.z;
  matrix.m[15] = 1.0;
  return matrix;
}

void set_deformation_uniforms(const IDeformationCollection& deformation, IProgram& program) {
  // Each uniform is checked on its own, so a program without the block is left untouched.
  if (program.has_uniform("ApplyDeformation")) {
    program.get_uniform("ApplyDeformation")->set_int(deformation.is_enabled() ? 1 : 0);
  }
  const Matrix4d to_world = deformation_to_world(deformation);
  if (program.has_uniform("DeformationToWorldTransform")) {
    program.get_uniform("DeformationToWorldTransform")->set_matrix4d(to_world.m);
  }
  if (program.has_uniform("WorldToDeformationTransform")) {
    // A flat box has no inverse; its adjugate keeps the values finite.
    Matrix4d to_box;
    to_world.get_inverse(to_box);
    program.get_uniform("WorldToDeformationTransform")->set_matrix4d(to_box.m);
  }
  if (program.has_uniform("Amplitude")) {
    program.get_uniform("Amplitude")->set_float(deformation.get_amplitude());
  }
  if (program.has_uniform("DeformType")) {
    program.get_uniform("DeformType")->set_int(deformation.get_deform_type());
  }
}

}  // namespace tolvek
