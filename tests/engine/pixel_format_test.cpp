/*
 * Tests lookup functions that map indices to byte sizes and GL formats. The bit depth index is 0,
 * 1 or 2 for 8-bit, 16-bit or float channels, and the channel layout index is 0, 1 or 2 for one,
 * three or four channels. A wrap mode index is also mapped. Out-of-range indices throw
 * GlEngineError, and the tests compare its message exactly. No GL context is needed.
 */
#include "engine/pixel_format.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gl_engine_error.h"
#include "engine/texture_sampling.h"

namespace tolvek {
namespace {

// Captureless lambdas convert to this function pointer. The result is the message of a
// GlEngineError, or "no exception"; other exception types propagate.
std::string message_of(void (*call)()) {
  try {
    call();
  } catch (const GlEngineError& error) {
    return error.what();
  }
  return "no exception";
}

// Four channels of 1, 2 or 4 bytes give 4, 8 or 16 bytes.
TEST(PixelFormat, BytesPerPixelCountFourChannels) {
  EXPECT_EQ(get_bytes_per_pixel(0), 4);
  EXPECT_EQ(get_bytes_per_pixel(1), 8);
  EXPECT_EQ(get_bytes_per_pixel(2), 16);
  EXPECT_EQ(message_of([] { get_bytes_per_pixel(3); }),
            "Gl error (supported_bpc:11): Unsupported bpc.");
  EXPECT_EQ(message_of([] { get_bytes_per_pixel(-1); }),
            "Gl error (supported_bpc:11): Unsupported bpc.");
}

// The size is channel count times bytes per channel; for example, depth 1 with layout 1 is 3 * 2 =
// 6.
TEST(PixelFormat, PixelSizeFollowsTheLayout) {
  struct Case {
    int bit_depth, layout, size;
  };
  for (const Case c : {Case{0, 0, 1}, Case{0, 1, 3}, Case{0, 2, 4}, Case{1, 0, 2}, Case{1, 1, 6},
                       Case{1, 2, 8}, Case{2, 0, 4}, Case{2, 1, 12}, Case{2, 2, 16}}) {
    EXPECT_EQ(get_pixel_size(c.bit_depth, c.layout), c.size) << c.bit_depth << " " << c.layout;
  }
}

TEST(PixelFormat, FormatsOfEveryDepthAndLayout) {
  struct Case {
    int bit_depth, layout;
    GLenum external_format, external_type, internal;
  };
  // 8-bit four-channel data uses BGRA external order, while 16-bit and float data use RGBA.
  const Case cases[] = {
      {0, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, GL_LUMINANCE},
      {0, 1, GL_RGB, GL_UNSIGNED_BYTE, GL_RGB},
      {0, 2, GL_BGRA, GL_UNSIGNED_BYTE, GL_RGBA},
      {1, 0, GL_LUMINANCE, GL_UNSIGNED_SHORT, GL_LUMINANCE16},
      {1, 1, GL_RGB, GL_UNSIGNED_SHORT, GL_RGB16},
      {1, 2, GL_RGBA, GL_UNSIGNED_SHORT, GL_RGBA16},
      {2, 0, GL_LUMINANCE, GL_FLOAT, GL_LUMINANCE32F_ARB},
      {2, 1, GL_RGB, GL_FLOAT, GL_RGB32F},
      {2, 2, GL_RGBA, GL_FLOAT, GL_RGBA32F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bit_depth) + "/" + std::to_string(c.layout));
    EXPECT_EQ(get_external_format(c.bit_depth, c.layout), c.external_format);
    EXPECT_EQ(get_external_type(c.bit_depth), c.external_type);
    EXPECT_EQ(get_texture_internal_format_for_bpc(c.bit_depth, c.layout), c.internal);
  }
}

// Each expected string fixes the exact text thrown, so any rewording of a message breaks these
// checks.
TEST(PixelFormat, UnsupportedIndicesNameTheirSource) {
  EXPECT_EQ(message_of([] { get_external_type(3); }),
            "Gl error (get_external_format:27): Unsupported bit per channel.");
  EXPECT_EQ(message_of([] { get_external_format(0, 3); }),
            "Gl error (get_external_format:52): Unsupported bit per channel.");
  EXPECT_EQ(message_of([] { get_external_format(3, 2); }),
            "Gl error (get_external_format:52): Unsupported bit per channel.");
  EXPECT_EQ(message_of([] { get_texture_internal_format_for_bpc(3, 0); }),
            "Gl error (get_texture_internal_format_for_bpc:47): Unsupported bit per channel.");
  EXPECT_EQ(message_of([] { get_texture_internal_format_for_bpc(0, -1); }),
            "Gl error (get_texture_internal_format_for_bpc:47): Unsupported bit per channel.");
}

// Indices 0, 1 and 2 map to border, edge and repeat. The error message includes the rejected
// value, negative ones too.
TEST(PixelFormat, WrapModes) {
  EXPECT_EQ(to_gl_wrap_mode(0), GLenum{GL_CLAMP_TO_BORDER});
  EXPECT_EQ(to_gl_wrap_mode(1), GLenum{GL_CLAMP_TO_EDGE});
  EXPECT_EQ(to_gl_wrap_mode(2), GLenum{GL_REPEAT});
  EXPECT_EQ(message_of([] { to_gl_wrap_mode(3); }),
            "Gl error (texture_object:27): Unknown wrap mode: 3");
  EXPECT_EQ(message_of([] { to_gl_wrap_mode(-2); }),
            "Gl error (texture_object:27): Unknown wrap mode: -2");
}

}  // namespace
}  // namespace tolvek
