/*
 * Fills the viewport with one quad.
 */
#include "scene/unit_square.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace tolvek {

void draw_unit_square() {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // The ortho goes onto the reset model-view, leaving the projection matrix unchanged.
  gluOrtho2D(0.0, 1.0, 0.0, 1.0);
  glBegin(GL_QUADS);
  glVertex2f(0.0f, 0.0f);
  glVertex2f(1.0f, 0.0f);
  glVertex2f(1.0f, 1.0f);
  glVertex2f(0.0f, 1.0f);
  glEnd();
  glPopMatrix();
}

}  // namespace tolvek
