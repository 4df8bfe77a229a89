/*
 * Copies a material's ambient, diffuse and specular colours and its shininess into the
 * fixed-function material of both faces, checking for GL errors after each call.
 */
#include "scene/set_material.h"

#include <GL/glew.h>

#include "engine/check_gl.h"

namespace tolvek {

void set_material(const IMaterial& material) {
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.get_ambient_color().data());
  check_gl("set_material", __LINE__);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.get_diffuse_color().data());
  check_gl("set_material", __LINE__);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.get_specular_color().data());
  check_gl("set_material", __LINE__);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.get_shininess());
  check_gl("set_material", __LINE__);
}

}  // namespace tolvek
