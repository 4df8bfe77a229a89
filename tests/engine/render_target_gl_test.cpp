/*
 * Runs on the GL context of test::GlTest and checks RenderTarget, a framebuffer with colour
 * textures, and RenderBuffer, a framebuffer with colour and depth renderbuffer storage. Helpers
 * draw with the fixed-function pipeline directly in normalised device coordinates and read
 * textures back as RGBA floats, so drawn colours can be compared exactly. The tests rely on a
 * newly constructed target or buffer leaving its own framebuffer bound, and TearDown rebinds the
 * default framebuffer so that no test inherits another's binding. They cover draw buffers,
 * reported size and depth, texture count limits and error texts, visitor dispatch, storage
 * formats, a multisample resolve and deletion of GL objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gl_engine_error.h"
#include "engine/pixel_format.h"
#include "engine/render_buffer.h"
#include "engine/render_target.h"
#include "support/gl_pixels.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

using test::read_bound_texture;

// Bit depth selects the external format and type through get_external_format and
// get_external_type, and the same 2 given as the spec's third value is passed on, so the format
// and that value agree.
TextureSpec four_channel_texture(int bit_depth, int width, int height) {
  return TextureSpec{GL_TEXTURE_2D,
                     bit_depth,
                     2,
                     width,
                     height,
                     get_external_format(bit_depth, 2),
                     get_external_type(bit_depth),
                     0,
                     1};
}

// Fixed-function drawing in normalised device coordinates of one colour.
void draw_polygon(const std::vector<float>& xy, const float (&colour)[4]) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  // Identity projection and model view matrices make the polygon's coordinates land directly in
  // normalised device coordinates; both are pushed first and popped afterwards, so the callers'
  // matrices survive.
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // Unbinding any program leaves fixed-function colouring in effect, which glColor4fv feeds.
  glUseProgram(0);
  glColor4fv(colour);
  glBegin(GL_POLYGON);
  // Consumes x, y pairs; a trailing odd value is ignored.
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) glVertex2f(xy[i], xy[i + 1]);
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  // Leaves model view as the current matrix mode.
  glMatrixMode(GL_MODELVIEW);
}

std::vector<float> read_texture_rgba(GLuint texture, int width, int height) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Reads level 0 as RGBA floats whatever the texture's storage, width times height times four
  // values; the texture on unit 0 is unbound again afterwards.
  auto texels = read_bound_texture<float>(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT,
                                          static_cast<std::size_t>(width * height * 4));
  glBindTexture(GL_TEXTURE_2D, 0);
  return texels;
}

class RenderTargetTest : public test::GlTest {
 protected:
  void TearDown() override {
    // Rebinds the default framebuffer before the base teardown runs.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    test::GlTest::TearDown();
  }
};

TEST_F(RenderTargetTest, TwoTexturesBothReceiveTheDrawing) {
  RenderTarget target(RenderTargetSpec{four_channel_texture(2, 4, 4), 2});
  ASSERT_EQ(target.get_textures().size(), 2u);
  target.bind();
  GLint draw0 = 0, draw1 = 0;
  // The test expects bind() to route draw buffer i to colour attachment i, so a single draw fills
  // both textures.
  glGetIntegerv(GL_DRAW_BUFFER0, &draw0);
  glGetIntegerv(GL_DRAW_BUFFER1, &draw1);
  EXPECT_EQ(draw0, GL_COLOR_ATTACHMENT0_EXT);
  EXPECT_EQ(draw1, GL_COLOR_ATTACHMENT1_EXT);

  glViewport(0, 0, 4, 4);
  const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  // The four corners of the whole viewport, so every texel is covered.
  draw_polygon({-1, -1, 1, -1, 1, 1, -1, 1}, colour);
  for (const auto& texture : target.get_textures()) {
    const auto texels = read_texture_rgba(texture->get_gl_name(), 4, 4);
    // i % 4 picks the channel; 0.25, 0.5 and 0.75 are exact in float storage, so equality is used
    // rather than a tolerance.
    for (std::size_t i = 0; i < texels.size(); ++i) ASSERT_EQ(texels[i], colour[i % 4]) << i;
  }
}

TEST_F(RenderTargetTest, ReportsItsSizeAndDepth) {
  struct Case {
    int bit_depth;
    int bytes;
  };
  // Bit depth to bytes per pixel as the target reports it: 0 gives 4, 1 gives 8, 2 gives 16.
  for (const Case c : {Case{0, 4}, Case{1, 8}, Case{2, 16}}) {
    RenderTarget target(RenderTargetSpec{four_channel_texture(c.bit_depth, 6, 5), 1});
    EXPECT_EQ(target.get_width(), 6u);
    EXPECT_EQ(target.get_height(), 5u);
    EXPECT_EQ(target.get_bit_depth(), c.bit_depth);
    EXPECT_EQ(target.get_bytes_per_pixel(), c.bytes);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    // Construction alone, without a call to bind(), is expected to leave the target's framebuffer
    // bound.
    EXPECT_EQ(static_cast<GLuint>(bound), target.get_fbo());
  }
}

TEST_F(RenderTargetTest, AsManyTexturesAsTheDriverAttachesUpToNine) {
  GLint driver_max = 0;
  glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS_EXT, &driver_max);
  // Capped by the driver's attachment count, so the test also passes where fewer than
  // RenderTarget::kMaxTextureCount attachments exist.
  const int count = std::min(driver_max, RenderTarget::kMaxTextureCount);
  RenderTarget target(RenderTargetSpec{four_channel_texture(0, 2, 2), count});
  EXPECT_EQ(target.get_textures().size(), static_cast<std::size_t>(count));
  target.bind();
  GLint last = 0;
  // Draw buffer and colour attachment enums are consecutive, so adding count - 1 reaches the last
  // of each.
  glGetIntegerv(GL_DRAW_BUFFER0 + static_cast<GLenum>(count - 1), &last);
  EXPECT_EQ(last, static_cast<GLint>(GL_COLOR_ATTACHMENT0_EXT + static_cast<GLenum>(count - 1)));
}

TEST_F(RenderTargetTest, MoreThanNineTexturesAreRefused) {
  try {
    RenderTarget target(RenderTargetSpec{four_channel_texture(0, 2, 2), 10});
    FAIL() << "no exception";
  } catch (const GlEngineError& error) {
    // The whole text is compared, prefix included.
    EXPECT_STREQ(error.what(), "Gl error (render_target:25): Unsupported colour texture count: 10");
  }
}

TEST_F(RenderTargetTest, NoTextureIsAMissingAttachment) {
  try {
    // A count of 0 passes the count check and fails later as an incomplete framebuffer, which the
    // different message shows.
    RenderTarget target(RenderTargetSpec{four_channel_texture(0, 2, 2), 0});
    FAIL() << "no exception";
  } catch (const GlEngineError& error) {
    EXPECT_STREQ(error.what(), "Framebuffer incomplete, missing attachment!");
  }
}

class Recorder final : public IRenderTargetVisitor {
 public:
  // Each visit appends one word, so the string records both the kind and the order of the calls.
  void visit_render_buffer(RenderBuffer&) override { visits += "buffer "; }
  void visit_render_target(RenderTarget&) override { visits += "target "; }
  std::string visits;
};

TEST_F(RenderTargetTest, VisitorsTellTheKindsApart) {
  RenderBuffer buffer({2, 2, 1, 0});
  RenderTarget target(RenderTargetSpec{four_channel_texture(0, 2, 2), 1});
  Recorder recorder;
  IRenderTarget& first = buffer;
  IRenderTarget& second = target;
  // Called through IRenderTarget references, so the kind is told by the virtual accept and not by
  // the static type.
  first.accept(recorder);
  second.accept(recorder);
  EXPECT_EQ(recorder.visits, "buffer target ");
}

TEST_F(RenderTargetTest, DestroyingATargetDeletesItsFramebufferAndTextures) {
  GLuint framebuffer = 0;
  std::vector<GLuint> textures;
  {
    RenderTarget target(RenderTargetSpec{four_channel_texture(1, 2, 2), 3});
    framebuffer = target.get_fbo();
    for (const auto& texture : target.get_textures()) textures.push_back(texture->get_gl_name());
  }
  // The names were taken inside the scope and are checked after the destructor ran;
  // glIsFramebufferEXT and glIsTexture report false for deleted names.
  EXPECT_FALSE(glIsFramebufferEXT(framebuffer));
  for (GLuint texture : textures) EXPECT_FALSE(glIsTexture(texture));
}

// Queries the framebuffer bound to GL_FRAMEBUFFER_EXT, so the caller must have bound the one it
// means.
GLint attachment_parameter(GLenum attachment, GLenum parameter) {
  GLint value = 0;
  glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, attachment, parameter, &value);
  return value;
}

GLint renderbuffer_format(GLenum attachment) {
  // Assumes the attachment is a renderbuffer: its object name is bound to read the internal
  // format, then the renderbuffer binding is cleared.
  const auto name = static_cast<GLuint>(
      attachment_parameter(attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT));
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, name);
  GLint format = 0;
  glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_INTERNAL_FORMAT_EXT,
                                  &format);
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
  return format;
}

TEST_F(RenderTargetTest, RenderBufferStorageByDepth) {
  struct Case {
    int bit_depth;
    GLint colour;
  };
  for (const Case c : {Case{0, GL_RGBA}, Case{1, GL_RGBA16}, Case{2, GL_RGBA32F}}) {
    // Width 8, height 6, four samples and the case's bit depth.
    RenderBuffer buffer({8, 6, 4, c.bit_depth});
    buffer.bind();
    EXPECT_EQ(renderbuffer_format(GL_COLOR_ATTACHMENT0_EXT), c.colour) << c.bit_depth;
    // The depth storage stays the same whatever the bit depth.
    EXPECT_EQ(renderbuffer_format(GL_DEPTH_ATTACHMENT_EXT), GL_DEPTH_COMPONENT32F);
    GLint samples = 0, draw_buffer = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(draw_buffer, GL_COLOR_ATTACHMENT0_EXT);
    EXPECT_EQ(buffer.get_width(), 8u);
    EXPECT_EQ(buffer.get_height(), 6u);
    // The member must agree with the free get_bytes_per_pixel for each depth.
    EXPECT_EQ(buffer.get_bytes_per_pixel(), get_bytes_per_pixel(c.bit_depth));
  }
}

TEST_F(RenderTargetTest, RenderBufferOfAnUnsupportedDepthThrows) {
  try {
    // Bit depth 3 lies outside 0 to 2, the depths this file shows being accepted.
    RenderBuffer buffer({4, 4, 1, 3});
    FAIL() << "no exception";
  } catch (const GlEngineError& error) {
    EXPECT_STREQ(error.what(), "Gl error (render_buffer:21): Unsupported format");
  }
}

// A triangle below the diagonal of a 4 x 4 viewport covers the pixels under
// the diagonal fully and cuts every diagonal pixel from corner to corner:
// two of its four samples are covered, and resolving gives exactly half.
TEST_F(RenderTargetTest, FourTimesMultisampledDiagonalResolvesToHalf) {
  constexpr int kSize = 4;
  // Four samples at bit depth 2, whose float storage holds the half coverage as an exact 0.5.
  RenderBuffer buffer({kSize, kSize, 4, 2});
  buffer.bind();
  glViewport(0, 0, kSize, kSize);
  glClearColor(0, 0, 0, 0);
  // Clearing to zero makes uncovered samples count as 0 in the average.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const float white[4] = {1, 1, 1, 1};
  draw_polygon({-1, -1, 1, -1, 1, 1}, white);

  // A single-sample float texture target receives the resolve.
  RenderTarget resolved(RenderTargetSpec{four_channel_texture(2, kSize, kSize), 1});
  glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, buffer.get_fbo());
  glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, resolved.get_fbo());
  // The source and destination rectangles are equal, so the blit only resolves samples and
  // GL_NEAREST scales nothing.
  glBlitFramebufferEXT(0, 0, kSize, kSize, 0, 0, kSize, kSize, GL_COLOR_BUFFER_BIT, GL_NEAREST);

  const auto texels = read_texture_rgba(resolved.get_textures()[0]->get_gl_name(), kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Rows count from the bottom. For example, pixel x 2, y 1 lies below the diagonal and reads
      // 1, x 1, y 1 reads 0.5, and x 1, y 2 reads 0. The white colour includes alpha 1, so all
      // four channels are equal.
      const float expected = y < x ? 1.0f : y == x ? 0.5f : 0.0f;
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(texels[static_cast<std::size_t>((y * kSize + x) * 4 + c)], expected)
            << x << "," << y << " channel " << c;
    }
}

TEST_F(RenderTargetTest, DestroyingARenderBufferDeletesItsObjects) {
  GLuint framebuffer = 0, colour = 0, depth = 0;
  {
    RenderBuffer buffer({2, 2, 4, 0});
    framebuffer = buffer.get_fbo();
    // Found through the buffer's framebuffer, which construction leaves bound.
    colour = static_cast<GLuint>(
        attachment_parameter(GL_COLOR_ATTACHMENT0_EXT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT));
    depth = static_cast<GLuint>(
        attachment_parameter(GL_DEPTH_ATTACHMENT_EXT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT));
  }
  EXPECT_FALSE(glIsFramebufferEXT(framebuffer));
  EXPECT_FALSE(glIsRenderbufferEXT(colour));
  EXPECT_FALSE(glIsRenderbufferEXT(depth));
}

}  // namespace
}  // namespace tolvek
