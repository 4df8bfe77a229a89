#include <gtest/gtest.h>

#include <string>

#include "engine/guards.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

using Guards = test::GlTest;

GLfloat matrix_element(GLenum which, int index) {
  GLfloat matrix[16] = {};
  glGetFloatv(which, matrix);
  return matrix[index];
}

TEST_F(Guards, MatrixGuardRestoresBothMatricesAfterPendingError) {
  testing::internal::CaptureStderr();
  {
    GlMatrixGuard guard;
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glTranslatef(3.0f, 0.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    glScalef(2.0f, 2.0f, 2.0f);
    glMatrixMode(GL_MODELVIEW);
    glEnable(0xFFFF);
  }
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("invalid enumerant"), std::string::npos) << printed;
  EXPECT_EQ(matrix_element(GL_MODELVIEW_MATRIX, 12), 0.0f);
  EXPECT_EQ(matrix_element(GL_PROJECTION_MATRIX, 0), 1.0f);
}

TEST_F(Guards, AttribGuardRestoresStateAfterPendingError) {
  glLineWidth(1.0f);
  testing::internal::CaptureStderr();
  {
    GlAttribGuard guard;
    glLineWidth(5.0f);
    glEnable(GL_BLEND);
    glEnable(0xFFFF);
  }
  testing::internal::GetCapturedStderr();
  // The error was left pending inside the guard; popping reports nothing new.
  GLfloat width = 0.0f;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1.0f);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

}  // namespace
}  // namespace tolvek
