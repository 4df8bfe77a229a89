#pragma once
// One GL context for the whole test binary, current on the test thread.
// Every test must leave no GL error pending.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/win/gl_context_guard.h"

namespace tolvek::test {

inline GlContextGuard& gl_test_context() {
  static GlContextGuard context;
  return context;
}

class GlTest : public ::testing::Test {
 protected:
  void SetUp() override { gl_test_context().make_current(); }
  void TearDown() override { EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}); }
};

}  // namespace tolvek::test
