#include <gtest/gtest.h>

#include <algorithm>

#include "scene/teapot_node.h"
#include "scene_view.h"

namespace tolvek {
namespace {

using test::kBlack;
using test::rgba_at;

class TeapotNodeTest : public test::SceneViewTest {
 protected:
  // Pixels of the 50 × 50 view that the pot covers, [x][y].
  std::array<std::array<bool, kSize>, kSize> silhouette() const {
    std::array<std::array<bool, kSize>, kSize> covered{};
    for (int x = 0; x < kSize; ++x)
      for (int y = 0; y < kSize; ++y) covered[x][y] = rgba_at(x, y) != kBlack;
    return covered;
  }
};

// World x or y of the view −2..2 to its pixel column or row.
int pixel_of(double world) { return static_cast<int>((world + 2.0) / 4.0 * 50.0); }

TEST_F(TeapotNodeTest, SideViewFillsThePotsBoundsAndNothingElse) {
  TeapotNode().render();
  const auto covered = silhouette();
  int count = 0;
  for (int x = 0; x < kSize; ++x)
    for (int y = 0; y < kSize; ++y) {
      if (!covered[x][y]) continue;
      ++count;
      // Handle at x = −1.5, spout below 1.7625, height ±0.7875.
      EXPECT_GE(x, pixel_of(-1.5)) << x << "," << y;
      EXPECT_LE(x, pixel_of(1.7625)) << x << "," << y;
      EXPECT_GE(y, pixel_of(-0.7875)) << x << "," << y;
      EXPECT_LE(y, pixel_of(0.7875)) << x << "," << y;
    }
  // The body alone, radius 1 by height 1.575, covers about 8 × 3 world
  // units² / 16 of the view's 2500 pixels.
  EXPECT_GT(count, 400);
  EXPECT_TRUE(covered[25][25]);                           // body
  EXPECT_TRUE(covered[pixel_of(-1.4)][pixel_of(0.2)]);    // handle
  EXPECT_TRUE(covered[pixel_of(1.3)][pixel_of(0.3)]);     // spout
  EXPECT_FALSE(covered[pixel_of(-1.15)][pixel_of(0.0)]);  // inside the handle's loop
  GLint front = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  EXPECT_EQ(front, GL_CCW);
}

TEST_F(TeapotNodeTest, TopViewIsSymmetricAcrossTheHandleAndSpoutPlane) {
  // Looking down: the pot's z becomes the view's −y.
  glRotated(90.0, 1.0, 0.0, 0.0);
  TeapotNode().render();
  const auto covered = silhouette();
  int count = 0, unmatched = 0;
  for (int x = 0; x < kSize; ++x)
    for (int y = 0; y < kSize; ++y) {
      count += covered[x][y];
      unmatched += covered[x][y] != covered[x][kSize - 1 - y];
    }
  EXPECT_GT(count, 450);
  // Edge pixels whose centres fall on a triangle edge may go either way.
  EXPECT_LE(unmatched, count / 50);
  EXPECT_TRUE(covered[pixel_of(1.6)][25]);    // spout tip on the mirror line
  EXPECT_TRUE(covered[pixel_of(-1.45)][25]);  // handle on the mirror line
}

TEST_F(TeapotNodeTest, FrontFacesFaceOutwardsAndNormalsPointOut) {
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const GLfloat towards_viewer[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, towards_viewer);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, none);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);

  TeapotNode().render();

  GLfloat depth = 0.0f;
  glReadPixels(25, 25, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  const auto centre = rgba_at(25, 25);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_LIGHT0);
  const GLfloat default_ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, default_ambient);
  // Culling kept the near side of the body (eye z about 0.97, depth 0.45):
  // the far side would lie behind the centre plane (depth above 0.5).
  EXPECT_LT(depth, 0.5f);
  // Lit head-on through an outward normal.
  EXPECT_GE(centre[0], 235);
  EXPECT_EQ(centre[0], centre[1]);
  EXPECT_EQ(centre[1], centre[2]);
}

}  // namespace
}  // namespace tolvek
