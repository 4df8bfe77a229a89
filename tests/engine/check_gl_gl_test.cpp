#include <gtest/gtest.h>

#include <string>

#include "allocation_count.h"
#include "engine/check_gl.h"
#include "engine/framebuffer_status.h"
#include "engine/gl_engine_error.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

using CheckGl = test::GlTest;

TEST_F(CheckGl, DoesNothingWithoutPendingError) {
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(check_gl("a.cpp", 1));
  check_gl_nothrow("a.cpp", 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(CheckGl, ThrowsWithFileLineAndDescription) {
  glEnable(0xFFFF);
  try {
    check_gl("mesh.cpp", 17);
    FAIL() << "no throw";
  } catch (const GlEngineError& error) {
    EXPECT_EQ(std::string(error.what()), "mesh.cpp: 17 invalid enumerant");
  }
}

// Out of memory has a type of its own, which reaches the host as its
// out-of-memory result rather than as a text. Mesa takes no buffer of more
// than 4 GiB, so none is allocated.
TEST_F(CheckGl, OutOfMemoryIsAnOutOfMemoryError) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(1) << 33, nullptr, GL_STATIC_DRAW);
  try {
    check_gl("pbo.cpp", 29);
    ADD_FAILURE() << "no throw";
  } catch (const GlOutOfMemoryError& error) {
    EXPECT_STREQ(error.what(), "pbo.cpp: 29 out of memory");
  } catch (const GlEngineError& error) {
    ADD_FAILURE() << "not out of memory: " << error.what();
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &buffer);
}

// The file is named from the top of the source tree, never by the build
// machine's absolute path.
TEST_F(CheckGl, NamesTheSourceFileFromTheTopOfTheTree) {
  glEnable(0xFFFF);
  try {
    TOLVEK_CHECK_GL();
    ADD_FAILURE() << "no throw";
  } catch (const GlEngineError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("tests/engine/check_gl_gl_test.cpp: ", 0), 0u)
        << error.what();
  }
}

TEST_F(CheckGl, ReadsOneErrorFlagPerCheck) {
  glEnable(0xFFFF);     // invalid enum
  glClear(0xFFFFFFFF);  // invalid value
  EXPECT_THROW(check_gl("a.cpp", 1), GlEngineError);
  glGetError();  // whatever the driver still holds
  EXPECT_NO_THROW(check_gl("a.cpp", 2));
}

TEST_F(CheckGl, NothrowPrintsWithoutLineEnd) {
  glEnable(0xFFFF);
  testing::internal::CaptureStderr();
  check_gl_nothrow("node.cpp", 9);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "node.cpp: 9 invalid enumerant");
}

// The report runs in destructors and the closing half of guards, also
// while a failure unwinds and when memory has run out: it allocates
// nothing.
TEST_F(CheckGl, NothrowReportsWithoutAllocating) {
  glEnable(0xFFFF);
  testing::internal::CaptureStderr();
  const std::size_t allocations =
      test::allocations_during([] { check_gl_nothrow("a_rather_long_source_file_name.cpp", 123); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "a_rather_long_source_file_name.cpp: 123 invalid enumerant");
  EXPECT_EQ(allocations, 0u);
}

TEST_F(CheckGl, FramebufferWithoutAttachmentsIsIncomplete) {
  EXPECT_EQ(framebuffer_status_text(), "OK");
  EXPECT_NO_THROW(check_framebuffer_complete());
  GLuint framebuffer = 0;
  glGenFramebuffersEXT(1, &framebuffer);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
  EXPECT_EQ(framebuffer_status_text(), "Framebuffer incomplete, missing attachment!");
  try {
    check_framebuffer_complete();
    ADD_FAILURE() << "no throw";
  } catch (const GlEngineError& error) {
    EXPECT_STREQ(error.what(), "Framebuffer incomplete, missing attachment!");
  }
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glDeleteFramebuffersEXT(1, &framebuffer);
}

}  // namespace
}  // namespace tolvek
