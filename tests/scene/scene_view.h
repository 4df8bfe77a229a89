#pragma once
// Fixed-function drawing for the scene's pixel tests: no program, white,
// an orthographic view of −2..2 in x and y onto the bound framebuffer.

#include <GL/glew.h>

#include <array>
#include <cstdint>

#include "support/gl_test_fixture.h"

namespace tolvek::test {

using Rgba = std::array<std::uint8_t, 4>;

constexpr Rgba kBlack = {0, 0, 0, 0};
constexpr Rgba kWhite = {255, 255, 255, 255};

inline Rgba rgba_at(int x, int y) {
  Rgba pixel{};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

class SceneViewTest : public GlTest {
 protected:
  // The default framebuffer's size.
  static constexpr int kSize = 50;

  void SetUp() override {
    GlTest::SetUp();
    glUseProgram(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2.0, 2.0, -2.0, 2.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  void TearDown() override {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, kSize, kSize);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GlTest::TearDown();
  }
};

}  // namespace tolvek::test
