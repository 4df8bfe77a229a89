/*
 * Draws the deformation region as a white wireframe cube. The outer function binds the program,
 * sets the view uniforms and draws. The inner one sets up a unit cube at the region's centre,
 * scaled to the region's size, inside guards that restore the matrices and attributes.
 */
#include "engine/deformation_box.h"

#include <GL/glew.h>

#include "engine/check_gl.h"
#include "engine/deformation_collection.h"
#include "engine/guards.h"
#include "engine/program.h"
#include "engine/program_uniforms.h"
#include "engine/wire_cube.h"

namespace tolvek {
namespace {

constexpr const char* kSource = "draw_wireframe_cube";

}  // namespace

void draw_deformation_box(const IDeformationCollection& deformation, const Matrix4d& view,
                          const Matrix4d& inverse_view, IProgram& program) {
  // When the region is hidden, nothing is drawn and the program is never bound.
  if (!deformation.is_region_visible()) return;
  program.bind();
  set_view_uniforms(program, view.m, inverse_view.m);
  draw_wireframe_cube(deformation.get_region_center(), deformation.get_region_size());
  program.unbind();
}

void draw_wireframe_cube(const Point3d& centre, const Point3d& size) {
  GlMatrixGuard matrices;
  GlAttribGuard attributes;
  glMatrixMode(GL_MODELVIEW);
  // kSource stands in for the file name, so an error reads "draw_wireframe_cube: <line>
  // <description>".
  check_gl(kSource, __LINE__);
  glLoadIdentity();
  check_gl(kSource, __LINE__);
  // The translation is issued before the scale, so vertices are scaled about the origin first and
  // then moved. The size therefore does not shift the centre.
  glTranslatef(static_cast<float>(centre.x), static_cast<float>(centre.y),
               static_cast<float>(centre.z));
  check_gl(kSource, __LINE__);
  glScalef(static_cast<float>(size.x), static_cast<float>(size.y), static_cast<float>(size.z));
  check_gl(kSource, __LINE__);
  glLineWidth(5.0f);
  check_gl(kSource, __LINE__);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  check_gl(kSource, __LINE__);
  // The clockwise winding applies only to the cube. It is set back to counter-clockwise, GL's
  // default, straight afterwards.
  glFrontFace(GL_CW);
  check_gl(kSource, __LINE__);
  draw_wire_cube(1.0);
  glFrontFace(GL_CCW);
  check_gl(kSource, __LINE__);
}

}  // namespace tolvek
