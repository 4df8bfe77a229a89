#include "engine/full_screen_quad.h"

#include <GL/glew.h>

#include "engine/check_gl.h"

namespace tolvek {

void draw_full_screen_quad() {
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(-1.0f, -1.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(1.0f, -1.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(1.0f, 1.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(-1.0f, 1.0f);
  glEnd();
  // No error may be read between begin and end.
  TOLVEK_CHECK_GL();
}

}  // namespace tolvek
