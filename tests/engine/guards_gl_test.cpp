/*
 * Tests the scope guards against the fixed-function state of the test context. Each guard is
 * entered, state is changed inside its scope, and the test checks what is restored once the guard
 * is destroyed. It also covers the cases where a GL error was left pending or an exception left
 * the scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/guards.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

using Guards = test::GlTest;

// GL returns matrices column-major, so index 12 is the x translation and index 0 the x scale.
GLfloat matrix_element(GLenum which, int index) {
  GLfloat matrix[16] = {};
  glGetFloatv(which, matrix);
  return matrix[index];
}

TEST_F(Guards, MatrixGuardRestoresBothMatricesAfterPendingError) {
  // stderr is captured because the guard is expected to print the pending error when it is
  // destroyed.
  testing::internal::CaptureStderr();
  {
    GlMatrixGuard guard;
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // The guard must be entered in modelview mode, or the checks on the two stacks would mix them
    // up.
    EXPECT_EQ(mode, GL_MODELVIEW);
    glTranslatef(3.0f, 0.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    glScalef(2.0f, 2.0f, 2.0f);
    glMatrixMode(GL_MODELVIEW);
    // glEnable rejects this enum and leaves an error pending when the guard ends. Both matrices
    // must still be restored.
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
  // The captured text is discarded.
  testing::internal::GetCapturedStderr();
  // The error was left pending inside the guard; popping reports nothing new.
  GLfloat width = 0.0f;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1.0f);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// A guard given a mask restores only those groups. The viewport returns to 10 wide, but the line
// width change survives and is reset by the test. A stack depth of 0 shows the guard popped what
// it pushed.
TEST_F(Guards, AttribGuardOfAMaskRestoresOnlyItsGroups) {
  glLineWidth(1.0f);
  glViewport(0, 0, 10, 10);
  {
    GlAttribGuard guard(GL_VIEWPORT_BIT);
    glViewport(0, 0, 20, 30);
    glLineWidth(5.0f);
  }
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 10);
  GLfloat width = 0.0f;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 5.0f);
  glLineWidth(1.0f);
  GLint depth = -1;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 0);
}

// A query left active would make the next begin on its target fail.
TEST_F(Guards, QueryGuardEndsTheQueryAlsoWhenTheScopeThrows) {
  GLuint query = 0;
  glGenQueries(1, &query);
  EXPECT_THROW(
      {
        GlQueryGuard counting(GL_SAMPLES_PASSED, query);
        GLint active = 0;
        glGetQueryiv(GL_SAMPLES_PASSED, GL_CURRENT_QUERY, &active);
        EXPECT_EQ(static_cast<GLuint>(active), query);
        throw std::runtime_error("draw failed");
      },
      std::runtime_error);
  GLint active = -1;
  glGetQueryiv(GL_SAMPLES_PASSED, GL_CURRENT_QUERY, &active);
  EXPECT_EQ(active, 0);
  // samples starts at 1, so an unwritten result fails the check. Nothing was drawn, so the ended
  // query must count zero samples.
  GLuint samples = 1;
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
  EXPECT_EQ(samples, 0u);
  glDeleteQueries(1, &query);
}

// The guard covers unit 3 for 2D textures and unit 6 for rectangle textures. After the exception,
// both units must be empty and unit 0 active.
TEST_F(Guards, PassBindingsGuardLeavesItsUnitsEmptyAndUnitZeroActive) {
  GLuint textures[2] = {};
  glGenTextures(2, textures);
  EXPECT_THROW(
      {
        GlPassBindingsGuard bindings({{GL_TEXTURE_2D, 3}, {GL_TEXTURE_RECTANGLE, 6}});
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glActiveTexture(GL_TEXTURE6);
        glBindTexture(GL_TEXTURE_RECTANGLE, textures[1]);
        throw std::runtime_error("draw failed");
      },
      std::runtime_error);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE0);
  // The lambda makes unit 0 active again after each query, so checking one unit does not disturb
  // the next check.
  const auto bound = [](GLenum unit, GLenum binding) {
    glActiveTexture(unit);
    GLint name = -1;
    glGetIntegerv(binding, &name);
    glActiveTexture(GL_TEXTURE0);
    return name;
  };
  EXPECT_EQ(bound(GL_TEXTURE3, GL_TEXTURE_BINDING_2D), 0);
  EXPECT_EQ(bound(GL_TEXTURE6, GL_TEXTURE_BINDING_RECTANGLE), 0);
  glDeleteTextures(2, textures);
}

}  // namespace
}  // namespace tolvek
