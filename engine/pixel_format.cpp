/*
 * Maps the bit-depth and channel-layout indices to byte sizes and GL enums through small tables
 * indexed by them. Every function checks its indices against 0..2 before indexing and throws a
 * format error for any other value.
 */
#include "engine/pixel_format.h"

#include "engine/gl_engine_error.h"

namespace tolvek {
namespace {

bool is_bit_depth(int bit_depth) { return bit_depth >= 0 && bit_depth <= 2; }
bool is_channel_layout(int layout) { return layout >= 0 && layout <= 2; }

GlEngineError unsupported_bit_depth(const char* source, int line) {
  return make_gl_format_error(source, line, "Unsupported bit per channel.");
}

}  // namespace

int get_bytes_per_pixel(int bit_depth) {
  // Four channels of 1, 2 or 4 bytes each, so bit depth 1 gives 8.
  constexpr int kBytes[] = {4, 8, 16};
  if (!is_bit_depth(bit_depth)) throw make_gl_format_error("supported_bpc", 11, "Unsupported bpc.");
  return kBytes[bit_depth];
}

int get_pixel_size(int bit_depth, int channel_layout) {
  constexpr int kChannels[] = {1, 3, 4};
  constexpr int kBytesPerChannel[] = {1, 2, 4};
  if (!is_bit_depth(bit_depth) || !is_channel_layout(channel_layout))
    throw unsupported_bit_depth("supported_bpc", 11);
  // For example, bit depth 1 and layout 1 give 3 channels times 2 bytes, which is 6 bytes.
  return kChannels[channel_layout] * kBytesPerChannel[bit_depth];
}

GLenum get_external_type(int bit_depth) {
  constexpr GLenum kTypes[] = {GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_FLOAT};
  if (!is_bit_depth(bit_depth)) throw unsupported_bit_depth("get_external_format", 27);
  return kTypes[bit_depth];
}

GLenum get_external_format(int bit_depth, int channel_layout) {
  if (!is_bit_depth(bit_depth) || !is_channel_layout(channel_layout))
    throw unsupported_bit_depth("get_external_format", 52);
  constexpr GLenum kFormats[] = {GL_LUMINANCE, GL_RGB, GL_RGBA};
  // Only the 8-bit four-channel case differs from the table: (0, 2) gives GL_BGRA, while (1, 2)
  // gives GL_RGBA.
  if (channel_layout == 2 && bit_depth == 0) return GL_BGRA;
  return kFormats[channel_layout];
}

GLenum get_texture_internal_format_for_bpc(int bit_depth, int channel_layout) {
  constexpr GLenum kFormats[3][3] = {
      {GL_LUMINANCE, GL_LUMINANCE16, GL_LUMINANCE32F_ARB},
      {GL_RGB, GL_RGB16, GL_RGB32F},
      {GL_RGBA, GL_RGBA16, GL_RGBA32F},
  };
  if (!is_bit_depth(bit_depth) || !is_channel_layout(channel_layout))
    throw unsupported_bit_depth("get_texture_internal_format_for_bpc", 47);
  // Rows are layouts and columns are depths, so (2, 1) picks GL_RGB32F.
  return kFormats[channel_layout][bit_depth];
}

}  // namespace tolvek
