// Runs without the shared fixture: these tests make and destroy their own
// contexts.
#include <EGL/egl.h>
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/guards.h"
#include "engine/win/gl_context_guard.h"

namespace tolvek {
namespace {

// Clears the default framebuffer and reads one pixel back.
std::array<std::uint8_t, 4> clear_and_read(float red) {
  // Green is 0 and blue and alpha are 1, so the pixel reads {255 × red, 0, 255, 255}; red 1.0
  // gives {255, 0, 255, 255}.
  glClearColor(red, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  std::array<std::uint8_t, 4> pixel{};
  // Pixel (10, 10) lies inside the 50 × 50 surface that the viewport check below finds.
  glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  return pixel;
}

TEST(GlContextGuard, DrawsIntoItsDefaultFramebuffer) {
  GlContextGuard guard;
  EXPECT_EQ(eglGetCurrentContext(), guard.handles().context);
  // With GLEW these names are function pointers; being non-null shows that they were loaded, the
  // extension entry point included.
  EXPECT_NE(glUseProgram, nullptr);
  EXPECT_NE(glBeginTransformFeedbackEXT, nullptr);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 50);
  EXPECT_EQ(viewport[3], 50);
  EXPECT_EQ(clear_and_read(1.0f), (std::array<std::uint8_t, 4>{255, 0, 255, 255}));
}

TEST(GlContextGuard, LeavesNoContextCurrentWhenDestroyed) {
  { GlContextGuard guard; }
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST(GlContextGuard, WorksWhenMadeAndDestroyedInTurn) {
  for (int round = 0; round < 2; ++round) {
    GlContextGuard guard;
    EXPECT_EQ(clear_and_read(0.0f), (std::array<std::uint8_t, 4>{0, 0, 255, 255})) << round;
  }
}

TEST(GlContextGuard, MakeCurrentAndRestoreSwapWithTheCallersContext) {
  GlContextGuard outer;
  // The engine guard is current after construction; making the outer one current next gives
  // make_current a caller context to save.
  GlContextGuard engine;  // current now, as after construction
  outer.make_current();
  engine.make_current();
  EXPECT_EQ(eglGetCurrentContext(), engine.handles().context);
  // Puts back both the context and the draw surface that were current when make_current ran.
  engine.restore_current();
  EXPECT_EQ(eglGetCurrentContext(), outer.handles().context);
  EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), outer.handles().surface);
}

TEST(GlContextGuard, RestoreWithNothingSavedLeavesNoContextCurrent) {
  GlContextGuard engine;
  engine.restore_current();  // nothing was current before construction
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  {
    // The scoped guard makes these handles current and, on leaving, restores what was current
    // before, which here is no context.
    GlCurrentContextGuard current(engine.handles());
    EXPECT_EQ(eglGetCurrentContext(), engine.handles().context);
  }
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

}  // namespace
}  // namespace tolvek
