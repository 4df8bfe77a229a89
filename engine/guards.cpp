#include "engine/guards.h"

#include <GL/glew.h>

#include "engine/check_gl.h"

namespace tolvek {
namespace {

constexpr GLbitfield kAllAttributeGroups = 0xFFFFF;

}  // namespace

GlMatrixGuard::GlMatrixGuard() {
  glMatrixMode(GL_PROJECTION);
  TOLVEK_CHECK_GL();
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  TOLVEK_CHECK_GL();
  glPushMatrix();
}

GlMatrixGuard::~GlMatrixGuard() {
  TOLVEK_CHECK_GL_NOTHROW();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  TOLVEK_CHECK_GL_NOTHROW();
}

GlAttribGuard::GlAttribGuard() {
  glPushAttrib(kAllAttributeGroups);
  TOLVEK_CHECK_GL();
}

GlAttribGuard::~GlAttribGuard() {
  glPopAttrib();
  TOLVEK_CHECK_GL_NOTHROW();
}

GlCurrentContextGuard::GlCurrentContextGuard(GlContextHandles& handles)
    : handles_(handles) {
  make_current(handles_);
}

GlCurrentContextGuard::~GlCurrentContextGuard() { restore_current(handles_); }

}  // namespace tolvek
