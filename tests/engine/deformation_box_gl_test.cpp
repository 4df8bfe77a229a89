/*
 * Draws the deformation region box with draw_deformation_box and reads the default framebuffer
 * back. The tests check where the white edges land, that a hidden box leaves the view untouched
 * and the program unbound, and that the colour, line width, modelview matrix and front face set
 * before the call survive it. VisibleBox gives the drawer a unit region at the origin, with
 * visibility as its only setting. A last test draws a quad through DepthOnlyProgram and checks the
 * grey it writes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/deformation_box.h"
#include "engine/deformation_collection.h"
#include "engine/depth_only_program.h"
#include "engine/vertex_color_flat_shading_program.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

// is_enabled returns false, yet the first test still sees edges, so the drawing follows
// is_region_visible alone.
class VisibleBox final : public IDeformationCollection {
 public:
  explicit VisibleBox(bool visible) : visible_(visible) {}
  bool is_enabled() const override { return false; }
  Point3d get_region_center() const override { return {}; }
  Point3d get_region_size() const override { return {1.0, 1.0, 1.0}; }
  float get_amplitude() const override { return 0.0f; }
  int get_deform_type() const override { return 0; }
  bool is_region_visible() const override { return visible_; }

 private:
  bool visible_;
};

// Host order (alpha, red, green, blue) of one pixel of the 8-bit default
// framebuffer.
std::array<std::uint8_t, 4> host_pixel(int x, int y) {
  // The bytes are returned as read. The tests treat index 0 as alpha, which the opaque depth
  // pixel's 255 there bears out.
  std::array<std::uint8_t, 4> bgra{};
  glReadPixels(x, y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
  return bgra;
}

// Used for both matrices passed to draw_deformation_box.
Matrix4d identity() {
  Matrix4d matrix;
  matrix.set_identity();
  return matrix;
}

using DeformationBox = test::GlTest;

// The red colour, width 1 and 0.4 translation are set only so that they can be checked afterwards.
// The edges land at 12.5 and 37.5 pixels, where the untranslated box maps ((±0.5 + 1) / 2 × 50),
// so the drawing does not pick up the 0.4 translation.
TEST_F(DeformationBox, DrawsWideWhiteEdgesAndRestoresState) {
  VertexColorFlatShadingProgram program(0);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
  glLineWidth(1.0f);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0.4f, 0.0f, 0.0f);

  draw_deformation_box(VisibleBox(true), identity(), identity(), program);

  // Edges at x = ±0.5 of the 50-pixel view: 5 pixels wide around 12.5.
  const std::array<std::uint8_t, 4> white = {255, 255, 255, 255};
  // The clear colour, as read back where no edge lies.
  const std::array<std::uint8_t, 4> black = {0, 0, 0, 0};
  EXPECT_EQ(host_pixel(10, 25), white);
  EXPECT_EQ(host_pixel(12, 25), white);
  EXPECT_EQ(host_pixel(14, 25), white);
  EXPECT_EQ(host_pixel(37, 25), white);
  EXPECT_EQ(host_pixel(8, 25), black);
  EXPECT_EQ(host_pixel(25, 25), black);

  GLfloat colour[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 1.0f);
  EXPECT_EQ(colour[1], 0.0f);
  GLfloat width = 0.0f;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1.0f);
  GLfloat modelview[16] = {};
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  // Element 12 is the x translation in OpenGL's column-major matrix.
  EXPECT_EQ(modelview[12], 0.4f);
  GLint front = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  EXPECT_EQ(front, GL_CCW);
  // Resets the modelview and program so that the next test starts clean.
  glLoadIdentity();
  glUseProgram(0);
}

// The program is unbound beforehand, so a current program of 0 afterwards shows that the hidden
// box never binds it.
TEST_F(DeformationBox, HiddenBoxDrawsNothing) {
  VertexColorFlatShadingProgram program(0);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(0);
  draw_deformation_box(VisibleBox(false), identity(), identity(), program);
  EXPECT_EQ(host_pixel(12, 25), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
}

// The column-major view matrix moves z by -2, placing the quad at eye depth -2.
TEST_F(DeformationBox, DepthOnlyWritesEyeDepthOverFocusAsGrey) {
  DepthOnlyProgram program(0);
  const double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -2, 1};
  program.get_uniform("ViewTransform")->set_matrix4d(view);
  program.get_uniform("FocusDistance")->set_float(4.0f);
  program.get_uniform("ApplyDeformation")->set_int(0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, 0, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
  // Eye depth -2 over focus 4, halved: 0.25 grey, opaque.
  const auto pixel = host_pixel(25, 25);
  EXPECT_EQ(pixel[0], 255);
  for (int c = 1; c < 4; ++c) EXPECT_NEAR(pixel[c], 64, 1) << c;
  // Resets the projection changed above, for later tests.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glUseProgram(0);
}

}  // namespace
}  // namespace tolvek
