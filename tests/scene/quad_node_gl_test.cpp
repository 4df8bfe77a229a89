/*
 * Draws a default QuadNode into an 8×8 offscreen target through the fixture's orthographic −2..2
 * view and white colour, then reads pixels back. The quad must fill exactly its square and leave
 * the current normal at (0, 0, −1). It must also show a 2×2 texture with the texture's first row
 * at the top.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/pixel_format.h"
#include "engine/render_target.h"
#include "scene/quad_node.h"
#include "scene_view.h"

namespace tolvek {
namespace {

using test::kBlack;
using test::kWhite;
using test::Rgba;
using test::rgba_at;

// The view spans 4 units over 8 pixels, half a unit each, so x = −1 falls on the left edge of
// pixel 2 and x = 1 on the right edge of pixel 5.
constexpr int kTargetSize = 8;

class QuadNodeTest : public test::SceneViewTest {
 protected:
  void SetUp() override {
    SceneViewTest::SetUp();
    const TextureSpec texture{GL_TEXTURE_2D,        0,           2,
                              kTargetSize,          kTargetSize, get_external_format(0, 2),
                              get_external_type(0), 0,           1};
    target_ = std::make_unique<RenderTarget>(RenderTargetSpec{texture, 1});
    target_->bind();
    // Matches the viewport to the 8×8 target; the fixture's teardown sets it back to the default
    // framebuffer's size.
    glViewport(0, 0, kTargetSize, kTargetSize);
    // Clears to the fixture's all-zero clear colour, so uncovered pixels read as kBlack.
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    target_.reset();
    SceneViewTest::TearDown();
  }

  std::unique_ptr<RenderTarget> target_;
};

// The square −1..1 of the view −2..2 covers pixels 2 to 5 of 8 in both axes.
bool inside_quad(int x, int y) { return x >= 2 && x <= 5 && y >= 2 && y <= 5; }

TEST_F(QuadNodeTest, CoversTheSquareFromMinusOneToOne) {
  QuadNode().render();
  for (int y = 0; y < kTargetSize; ++y)
    for (int x = 0; x < kTargetSize; ++x)
      EXPECT_EQ(rgba_at(x, y), inside_quad(x, y) ? kWhite : kBlack) << x << "," << y;
  GLfloat normal[3] = {};
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  EXPECT_EQ(normal[0], 0.0f);
  EXPECT_EQ(normal[1], 0.0f);
  EXPECT_EQ(normal[2], -1.0f);
}

TEST_F(QuadNodeTest, ShowsTheTextureUprightWithItsFirstRowAtTheTop) {
  // Rows of the texture as stored: the first row is the image's top.
  const Rgba red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255};
  const std::vector<Rgba> texels = {red, green, blue, kWhite};
  GLuint texture = 0;
  glActiveTexture(GL_TEXTURE0);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glEnable(GL_TEXTURE_2D);
  // Replace mode shows texels as stored rather than multiplied by the current colour.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

  QuadNode().render();

  // Texturing goes off and the mode returns to modulate, so later drawing starts from these
  // defaults.
  glDisable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);
  // glReadPixels counts rows from the bottom, so row 5 is the quad's top row.
  EXPECT_EQ(rgba_at(2, 5), red);     // top left
  EXPECT_EQ(rgba_at(5, 5), green);   // top right
  EXPECT_EQ(rgba_at(2, 2), blue);    // bottom left
  EXPECT_EQ(rgba_at(5, 2), kWhite);  // bottom right
  EXPECT_EQ(rgba_at(0, 0), kBlack);
}

}  // namespace
}  // namespace tolvek
