// Host pixels (alpha, red, green, blue) go up as the engine uploads them,
// through the copy with output conversion, and come back in host order,
// un-premultiplied.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/copy_program.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

// The three values that glTexImage2D and glReadPixels both take: how the texture stores texels,
// and the channel layout and component type of the host array.
struct PixelFormat {
  GLenum internal_format;
  GLenum format;
  GLenum type;
};

// 8-bit pixels travel as BGRA, the deeper ones as RGBA.
PixelFormat format_of(int bit_depth) {
  // Codes match CopyProgram's bit_depth argument as the tests below use it: 0 gives 8-bit, 1 gives
  // 16-bit, and any other value gives 32-bit float.
  switch (bit_depth) {
    case 0:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case 1:
      return {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT};
    default:
      return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
  }
}

// Builds a one-row texture of width texels. Nearest filtering makes each fragment read exactly its
// own texel, with no blending between neighbours. A null pixels pointer only allocates storage,
// which is how the render target is made.
GLuint make_texture(const PixelFormat& format, int width, const void* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Packs rows tightly, so a row whose byte length is not a multiple of 4 is still read as given.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.internal_format), width, 1, 0,
               format.format, format.type, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// Uploads the pixels, attaches an empty texture of the same format to a framebuffer, and draws one
// quad through CopyProgram so that each target texel samples its matching source texel. It then
// reads the target back in the source's own format and type, so the result compares value for
// value with the input. The program exists only inside the inner block, so it is destroyed before
// the readback and cleanup.
template <typename T>
std::vector<T> copy_with_conversion(int bit_depth, const std::vector<T>& host_pixels) {
  const PixelFormat format = format_of(bit_depth);
  // Four channels per pixel: the 20 bytes of EightBit make 5 pixels.
  const int width = static_cast<int>(host_pixels.size() / 4);
  const GLuint source = make_texture(format, width, host_pixels.data());
  const GLuint target = make_texture(format, width, nullptr);
  GLuint framebuffer = 0;
  glGenFramebuffersEXT(1, &framebuffer);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target, 0);
  // One fragment per texel of the single row.
  glViewport(0, 0, width, 1);
  {
    CopyProgram program(true, bit_depth);
    program.bind();
    program.bind_source(source);
    // The quad covers clip space from -1 to 1, with texture coordinates 0 to 1, so it fills the
    // whole row.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
  }
  std::vector<T> result(host_pixels.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, 1, format.format, format.type, result.data());
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glDeleteFramebuffersEXT(1, &framebuffer);
  glDeleteTextures(1, &source);
  glDeleteTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Puts back the 50×50 viewport that the other GL tests draw into.
  glViewport(0, 0, 50, 50);
  return result;
}

// Every channel is widened to double, so one tolerance serves bytes, shorts and floats. The
// failure message splits the flat index, for example i = 6 into pixel 1, channel 2. The size check
// stops the test before any out-of-range index.
template <typename T>
void expect_near_all(const std::vector<T>& actual, const std::vector<T>& expected,
                     double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(actual[i]), static_cast<double>(expected[i]), tolerance)
        << "pixel " << i / 4 << " channel " << i % 4;
  }
}

using CopyProgramConversion = test::GlTest;

// Worked case, pixel 1 (128, 64, 32, 0): 64/128 × 255 ≈ 127 and 32/128 × 255 ≈ 64, and alpha stays
// 128. In pixel 2, 1/2 × 255 ≈ 127 and 2/2 × 255 = 255. A tolerance of 1 absorbs rounding.
TEST_F(CopyProgramConversion, EightBit) {
  const std::vector<std::uint8_t> host = {
      255, 10,  20, 30,  // opaque: unchanged
      128, 64,  32, 0,   // half transparent: divided by alpha
      2,   1,   0,  2,   // just above EPSILON (0.004 of 255)
      1,   1,   1,  1,   // below EPSILON: transparent black
      0,   200, 0,  0,   // no alpha, stray colour: transparent black
  };
  const std::vector<std::uint8_t> expected = {
      255, 10, 20, 30, 128, 127, 64, 0, 2, 127, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0,
  };
  expect_near_all(copy_with_conversion<std::uint8_t>(0, host), expected, 1.0);
}

// At 16 bits white is 32768. Pixel 1 divides by alpha 16384 and rescales to white: 8192 → 16384,
// 16384 → 32768, 4096 → 8192. The 40000 in pixel 2 lands above white and is held at 32768.
TEST_F(CopyProgramConversion, SixteenBitWhiteIsHalfTheRangeAndCapped) {
  const std::vector<std::uint16_t> host = {
      32768, 32768, 16384, 0,     // host white stays white
      16384, 8192,  16384, 4096,  // half transparent
      32768, 40000, 0,     0,     // above white: capped at white
      0,     9000,  9000,  9000,  // no alpha: transparent black
  };
  const std::vector<std::uint16_t> expected = {
      32768, 32768, 16384, 0, 16384, 16384, 32768, 8192, 32768, 32768, 0, 0, 0, 0, 0, 0,
  };
  expect_near_all(copy_with_conversion<std::uint16_t>(1, host), expected, 2.0);
}

// Pixel 1 (0.5, 0.25, 0.1, 0) un-premultiplies to 0.5, 0.2, 0. Pixel 3's alpha of 5e-7 sends every
// channel to zero, alpha included.
TEST_F(CopyProgramConversion, FloatCappedAtOne) {
  const std::vector<float> host = {
      1.0f,  1.0f,  0.5f, 0.25f, 0.5f, 0.25f,
      0.1f,  0.0f,  0.5f, 0.75f, 0.0f, 0.0f,  // 1.5 after division: capped
      5e-7f, 1e-7f, 0.0f, 0.0f,               // below EPSILON
  };
  const std::vector<float> expected = {
      1.0f, 1.0f, 0.5f, 0.25f, 0.5f, 0.5f, 0.2f, 0.0f,
      0.5f, 1.0f, 0.0f, 0.0f,  0.0f, 0.0f, 0.0f, 0.0f,
  };
  expect_near_all(copy_with_conversion<float>(2, host), expected, 1e-6);
}

}  // namespace
}  // namespace tolvek
