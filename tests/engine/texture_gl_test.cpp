#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/cube_map_texture_object.h"
#include "engine/gl_engine_error.h"
#include "engine/isotropic_sampler.h"
#include "engine/pixel_format.h"
#include "engine/texture_allocation_proxy.h"
#include "engine/texture_object.h"
#include "support/gl_pixels.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

using test::read_bound_texture;
using test::upload_through_buffer;

// Filter and wrap default to 0 and 1. The external format and type come from the engine's own
// functions, so specs match what uploads send. Filter codes 0, 1 and 2 give nearest, linear and
// trilinear; wrap codes 0, 1 and 2 give clamp-to-border, clamp-to-edge and repeat.
TextureSpec texture_key(GLenum target, int bit_depth, int layout, int width, int height,
                        int filter = 0, int wrap = 1) {
  return TextureSpec{target,
                     bit_depth,
                     layout,
                     width,
                     height,
                     get_external_format(bit_depth, layout),
                     get_external_type(bit_depth),
                     filter,
                     wrap};
}

// A value per element that changes with x, y and channel, so that a shifted
// or mis-strided read shows.
template <class T>
T pattern(int x, int y, int c);
// (2, 1, 3) gives 14 + 13 + 9 = 36.
template <>
unsigned char pattern(int x, int y, int c) {
  return static_cast<unsigned char>((x * 7 + y * 13 + c * 3) & 0xFF);
}
// The offset of 40000 keeps the high byte busy, which exposes byte-order errors; (1, 1, 1) gives
// 40435.
template <>
unsigned short pattern(int x, int y, int c) {
  return static_cast<unsigned short>((x * 97 + y * 331 + c * 7 + 40000) & 0xFFFF);
}
// The -2.5 and the 0.25 channel steps give fractional values, and y moves by 1000; (0, 1, 2) gives
// 998.0.
template <>
float pattern(int x, int y, int c) {
  return static_cast<float>(x) - 2.5f + static_cast<float>(y) * 1000.0f +
         static_cast<float>(c) * 0.25f;
}

// An image whose rows are row_length pixels apart; the padding is garbage.
template <class T>
std::vector<unsigned char> make_image(int width, int height, int row_length, int channels) {
  // Padding elements are filled with T(0x5A), which is 90 for the integer types and 90.0 for
  // float, so reading padding fails the comparison.
  std::vector<T> elements(static_cast<std::size_t>(row_length * height * channels), T(0x5A));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c)
        elements[static_cast<std::size_t>((y * row_length + x) * channels + c)] =
            pattern<T>(x, y, c);
  // Copying out to bytes lets one upload helper take every element type.
  std::vector<unsigned char> bytes(elements.size() * sizeof(T));
  std::memcpy(bytes.data(), elements.data(), bytes.size());
  return bytes;
}

// Indexed by layout: layout 0 has 1 channel, 1 has 3 and 2 has 4.
constexpr int kChannels[] = {1, 3, 4};

class TextureTest : public test::GlTest {};

// The 5 × 3 image lies in rows 7 pixels apart, so the upload must skip 2 padding pixels per row.
// The readback, in contrast, is tightly packed at width 5.
template <class T>
void expect_round_trip(int bit_depth, int layout) {
  SCOPED_TRACE("bit depth " + std::to_string(bit_depth) + ", layout " + std::to_string(layout));
  constexpr int kWidth = 5, kHeight = 3, kRowLength = 7;
  const int channels = kChannels[layout];
  TextureAllocationProxy texture(texture_key(GL_TEXTURE_2D, bit_depth, layout, kWidth, kHeight));
  upload_through_buffer(texture, make_image<T>(kWidth, kHeight, kRowLength, channels), kWidth,
                        kHeight, kRowLength, 1);

  // Reads whatever texture is bound to GL_TEXTURE_2D, so the upload is expected to leave this
  // texture bound.
  const auto texels = read_bound_texture<T>(
      GL_TEXTURE_2D, 0, get_external_format(bit_depth, layout), get_external_type(bit_depth),
      static_cast<std::size_t>(kWidth * kHeight * channels));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < channels; ++c)
        ASSERT_EQ(texels[static_cast<std::size_t>((y * kWidth + x) * channels + c)],
                  pattern<T>(x, y, c))
            << x << "," << y << "," << c;
  // The stored internal format must match the one get_texture_internal_format_for_bpc picks for
  // this depth and layout.
  GLint internal_format = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal_format);
  EXPECT_EQ(static_cast<GLenum>(internal_format),
            get_texture_internal_format_for_bpc(bit_depth, layout));
  texture.unbind();
}

// Pairs depth 0 with unsigned char, depth 1 with unsigned short and depth 2 with float across all
// three layouts, which makes nine round trips.
TEST_F(TextureTest, EveryDepthAndLayoutRoundTripsFromAPaddedBuffer) {
  for (int layout = 0; layout < 3; ++layout) {
    expect_round_trip<unsigned char>(0, layout);
    expect_round_trip<unsigned short>(1, layout);
    expect_round_trip<float>(2, layout);
  }
}

TEST_F(TextureTest, EightBitHostPixelsLandInSwappedChannels) {
  // One host pixel stored alpha, red, green, blue.
  const std::vector<unsigned char> argb = {10, 20, 30, 40};
  // Layout 2 at depth 0 makes a four-channel 8-bit texture of one pixel.
  TextureObject texture(texture_key(GL_TEXTURE_2D, 0, 2, 1, 1));
  upload_through_buffer(texture, argb, 1, 1, 1, 1);
  const auto rgba =
      read_bound_texture<unsigned char>(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, 4);
  // Red holds the host's green, green its red, blue its alpha, alpha its blue.
  EXPECT_EQ(rgba, (std::vector<unsigned char>{30, 20, 10, 40}));
}

// This is a single-channel float texture. The 4 × 4 zero upload fills it, then a 2 × 2 patch goes
// to x = 1, y = 2, giving indices 9, 10, 13 and 14 of the row-major readback: row 2 holds 1.5 and
// 2.5, row 3 holds -3 and 40.
TEST_F(TextureTest, SubImageFromClientMemoryReplacesOnlyItsRectangle) {
  TextureObject texture(texture_key(GL_TEXTURE_2D, 2, 0, 4, 4));
  const std::vector<float> zeros(16, 0.0f);
  texture.upload_sub_image(GL_TEXTURE0, 0, 0, 4, 4, 4, zeros.data(), 1);
  const std::vector<float> patch = {1.5f, 2.5f, -3.0f, 40.0f};
  texture.upload_sub_image(GL_TEXTURE0, 1, 2, 2, 2, 2, patch.data(), 1);
  // GL_LUMINANCE returns one float per texel, matching the single channel.
  const auto texels = read_bound_texture<float>(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_FLOAT, 16);
  EXPECT_EQ(texels,
            (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1.5f, 2.5f, 0, 0, -3.0f, 40.0f, 0}));
}

// unbind switches back to the unit bind used (5), even though the active unit was changed to 0
// meanwhile. It clears the binding there and leaves unit 5 active.
TEST_F(TextureTest, BindRemembersItsUnitForUnbind) {
  TextureObject texture(texture_key(GL_TEXTURE_2D, 0, 2, 2, 2));
  texture.bind(GL_TEXTURE5);
  glActiveTexture(GL_TEXTURE0);
  texture.unbind();
  GLint active = 0, bound = -1;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(active, GL_TEXTURE5);
  EXPECT_EQ(bound, 0);
  texture.unbind();  // a second unbind has no unit left to clear
  // Restores unit 0 as active for later tests.
  glActiveTexture(GL_TEXTURE0);
}

// Pairs a filter code and a wrap code with the GL values they should set. max_anisotropy says
// whether anisotropy should be the driver maximum rather than 1.
struct SamplingCase {
  int filter;
  GLint min_filter;
  GLint mag_filter;
  bool max_anisotropy;
  int wrap;
  GLint gl_wrap;
};

TEST_F(TextureTest, FilterAndWrapModesSetTheirParameters) {
  GLfloat driver_max = 0.0f;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &driver_max);
  // A driver maximum of 1 would make the anisotropic and isotropic cases look the same.
  ASSERT_GT(driver_max, 1.0f);
  const SamplingCase cases[] = {
      {0, GL_NEAREST, GL_NEAREST, false, 0, GL_CLAMP_TO_BORDER},
      {1, GL_LINEAR, GL_LINEAR, true, 1, GL_CLAMP_TO_EDGE},
      {2, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true, 2, GL_REPEAT},
      // An unknown filter leaves GL's defaults but still asks for anisotropy.
      {7, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, true, 1, GL_CLAMP_TO_EDGE},
  };
  for (const SamplingCase& c : cases) {
    SCOPED_TRACE("filter " + std::to_string(c.filter));
    TextureObject texture(texture_key(GL_TEXTURE_2D, 0, 2, 4, 4, c.filter, c.wrap));
    texture.bind(GL_TEXTURE0);
    GLint min_filter = 0, mag_filter = 0, wrap_s = 0, wrap_t = 0;
    GLfloat anisotropy = 0.0f;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap_s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap_t);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    EXPECT_EQ(min_filter, c.min_filter);
    EXPECT_EQ(mag_filter, c.mag_filter);
    // Exact float equality: the texture is expected to store the queried maximum unchanged.
    EXPECT_EQ(anisotropy, c.max_anisotropy ? driver_max : 1.0f);
    EXPECT_EQ(wrap_s, c.gl_wrap);
    EXPECT_EQ(wrap_t, c.gl_wrap);
    texture.unbind();
  }
}

// The sampler stands in for a texture's own state on its unit: the same
// filters, wrap and border colour, but no anisotropy; taken off again, the
// unit reads the texture's own state.
TEST_F(TextureTest, IsotropicSamplerTakesTheTexturesStateButItsAnisotropy) {
  const SamplingCase cases[] = {
      {0, GL_NEAREST, GL_NEAREST, false, 0, GL_CLAMP_TO_BORDER},
      {1, GL_LINEAR, GL_LINEAR, true, 1, GL_CLAMP_TO_EDGE},
      {2, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true, 2, GL_REPEAT},
  };
  // One sampler serves every case, so each reading must copy the current texture's state over what
  // the previous case left.
  const IsotropicSampler sampler;
  const GLfloat border[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (const SamplingCase& c : cases) {
    SCOPED_TRACE("filter " + std::to_string(c.filter));
    TextureObject texture(texture_key(GL_TEXTURE_2D, 0, 2, 4, 4, c.filter, c.wrap));
    texture.bind(GL_TEXTURE0);
    // The border colour is set on the texture directly, so the sampler's matching copy proves it
    // was read from the texture and not from defaults.
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    texture.unbind();
    {
      // While the reading lives, unit 9 holds the sampler and the texture, yet the active unit
      // stays 0.
      const IsotropicReading reading(sampler, texture.get_gl_name(), 9);
      GLint active = 0, bound_sampler = 0, bound_texture = 0;
      glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
      EXPECT_EQ(active, GL_TEXTURE0);
      // Unit 9 is made active only to query it, then unit 0 again.
      glActiveTexture(GL_TEXTURE9);
      glGetIntegerv(GL_SAMPLER_BINDING, &bound_sampler);
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_texture);
      glActiveTexture(GL_TEXTURE0);
      EXPECT_EQ(GLuint(bound_sampler), sampler.get_gl_name());
      EXPECT_EQ(GLuint(bound_texture), texture.get_gl_name());

      GLint min_filter = 0, mag_filter = 0, wrap_s = 0, wrap_t = 0;
      GLfloat anisotropy = 0.0f, copied_border[4] = {};
      glGetSamplerParameteriv(sampler.get_gl_name(), GL_TEXTURE_MIN_FILTER, &min_filter);
      glGetSamplerParameteriv(sampler.get_gl_name(), GL_TEXTURE_MAG_FILTER, &mag_filter);
      glGetSamplerParameteriv(sampler.get_gl_name(), GL_TEXTURE_WRAP_S, &wrap_s);
      glGetSamplerParameteriv(sampler.get_gl_name(), GL_TEXTURE_WRAP_T, &wrap_t);
      glGetSamplerParameterfv(sampler.get_gl_name(), GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
      glGetSamplerParameterfv(sampler.get_gl_name(), GL_TEXTURE_BORDER_COLOR, copied_border);
      EXPECT_EQ(min_filter, c.min_filter);
      EXPECT_EQ(mag_filter, c.mag_filter);
      EXPECT_EQ(wrap_s, c.gl_wrap);
      EXPECT_EQ(wrap_t, c.gl_wrap);
      EXPECT_EQ(anisotropy, 1.0f);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(copied_border[i], border[i]);
    }
    // Once the reading is destroyed, unit 9's sampler binding must be 0 again.
    GLint bound_sampler = -1;
    glActiveTexture(GL_TEXTURE9);
    glGetIntegerv(GL_SAMPLER_BINDING, &bound_sampler);
    // Clears the texture binding on unit 9 directly, so the next case starts from an empty unit.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(bound_sampler, 0);
    // The texture keeps its own anisotropy.
    texture.bind(GL_TEXTURE0);
    GLfloat anisotropy = 0.0f;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    EXPECT_EQ(anisotropy > 1.0f, c.max_anisotropy);
    texture.unbind();
  }
}

// Wrap code 3 lies outside 0..2. The whole error message, prefix included, is checked.
TEST_F(TextureTest, UnknownWrapModeFailsConstruction) {
  try {
    TextureObject texture(texture_key(GL_TEXTURE_2D, 0, 2, 4, 4, 1, 3));
    FAIL() << "no exception";
  } catch (const GlEngineError& error) {
    EXPECT_STREQ(error.what(), "Gl error (texture_object:27): Unknown wrap mode: 3");
  }
}

// The texture is built with nearest filtering, and min filter is then set to LINEAR by hand. The
// failing upload (wrap code 9) must still have put GL_NEAREST back, showing the filters are
// applied before the wrap code is checked.
TEST_F(TextureTest, UnknownWrapModeOfAnUploadThrowsAfterTheFiltersWereSet) {
  TextureObject texture(texture_key(GL_TEXTURE_2D, 0, 2, 4, 4, 0, 1));
  texture.bind(GL_TEXTURE0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  const std::vector<unsigned char> pixels(64, 0);
  EXPECT_THROW(texture.upload_sub_image(GL_TEXTURE0, 0, 0, 4, 4, 4, pixels.data(), 9),
               GlEngineError);
  GLint min_filter = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
  EXPECT_EQ(min_filter, GL_NEAREST);
  texture.unbind();
}

TEST_F(TextureTest, UnsupportedDepthFailsConstruction) {
  TextureSpec key = texture_key(GL_TEXTURE_2D, 0, 2, 4, 4);
  // Bit depth 3 lies outside the 0..2 range the tests use.
  key.bit_depth = 3;
  EXPECT_THROW(TextureObject texture(key), GlEngineError);
}

// Four-channel 8-bit image of 2 x 2 blocks, each block one grey value.
std::vector<unsigned char> block_image(const unsigned char (&blocks)[4]) {
  // 4 × 4 pixels × 4 channels. Pixel (x, y) takes block (y / 2) * 2 + x / 2, so pixel (3, 1) takes
  // block 1.
  std::vector<unsigned char> bytes(4 * 4 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 4; ++c)
        bytes[static_cast<std::size_t>((y * 4 + x) * 4 + c)] = blocks[(y / 2) * 2 + x / 2];
  return bytes;
}

// Filter code 2 is trilinear. Level 1 is 2 × 2, and each texel averages one uniform block, so it
// equals that block. Level 2 averages all four: (10 + 50 + 90 + 130) / 4 = 70, then (200 + 20 + 60
// + 100) / 4 = 95.
TEST_F(TextureTest, TrilinearFilterRegeneratesMipmapsAfterEveryUpload) {
  TextureObject texture(texture_key(GL_TEXTURE_2D, 0, 2, 4, 4, 2, 1));
  const unsigned char first[4] = {10, 50, 90, 130};
  const unsigned char second[4] = {200, 20, 60, 100};
  // The second upload shows the mipmaps are rebuilt, since stale levels would still hold the first
  // image's values.
  for (const auto* blocks : {&first, &second}) {
    upload_through_buffer(texture, block_image(*blocks), 4, 4, 4, 1);
    const auto level1 =
        read_bound_texture<unsigned char>(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, 2 * 2 * 4);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(level1[static_cast<std::size_t>(i * 4)], (*blocks)[i]) << "texel " << i;
    const auto level2 =
        read_bound_texture<unsigned char>(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, 4);
    EXPECT_EQ(level2[0], ((*blocks)[0] + (*blocks)[1] + (*blocks)[2] + (*blocks)[3]) / 4);
  }
  texture.unbind();
}

struct CubeCase {
  int bit_depth;
  int layout;
  int width;
  int height;
  int row_length;
  int face_size;
};

// Each face must equal the face_size square of the cross image starting at cube_face_origin,
// matched element for element against pattern.
template <class T>
void expect_cross_cut(const CubeCase& c) {
  SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", depth " +
               std::to_string(c.bit_depth) + ", layout " + std::to_string(c.layout));
  const int channels = kChannels[c.layout];
  CubeMapTextureObject cube(
      texture_key(GL_TEXTURE_CUBE_MAP, c.bit_depth, c.layout, c.width, c.height));
  // In the 400 × 240 case the face size is 80, a third of the height, while a quarter of the width
  // would be 100.
  ASSERT_EQ(cube.get_face_size(), c.face_size);
  EXPECT_EQ(cube.get_width(), c.width);
  EXPECT_EQ(cube.get_height(), c.height);
  upload_through_buffer(cube, make_image<T>(c.width, c.height, c.row_length, channels), c.width,
                        c.height, c.row_length, 1);

  const int n = c.face_size;
  for (int face = 0; face < 6; ++face) {
    const CubeFaceOrigin origin = cube_face_origin(face, c.width, c.height);
    // Face indices follow the GL target order +X, -X, +Y, -Y, +Z, -Z.
    const auto texels = read_bound_texture<T>(
        GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0,
        get_external_format(c.bit_depth, c.layout), get_external_type(c.bit_depth),
        static_cast<std::size_t>(n * n * channels));
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        for (int ch = 0; ch < channels; ++ch)
          ASSERT_EQ(texels[static_cast<std::size_t>((y * n + x) * channels + ch)],
                    pattern<T>(origin.x + x, origin.y + y, ch))
              << "face " << face << " at " << x << "," << y;
  }
  cube.unbind();
}

TEST_F(TextureTest, CubeMapCutsSixFacesFromAHorizontalCross) {
  // Row lengths of 410, 13 and 9 add padding; the 400-wide case has none.
  expect_cross_cut<unsigned char>({0, 2, 400, 300, 410, 100});
  expect_cross_cut<unsigned char>({0, 2, 400, 240, 400, 80});
  expect_cross_cut<unsigned short>({1, 1, 12, 9, 13, 3});
  expect_cross_cut<float>({2, 0, 8, 6, 9, 2});
}

TEST(CubeFaceOrigin, FacesOfAFourHundredByThreeHundredCross) {
  // With faces of 100, the middle row holds -X, +Z, +X and -Z from left to right, with +Y above
  // and -Y below the +Z column.
  const CubeFaceOrigin expected[] = {{200, 100}, {0, 100},   {100, 0},
                                     {100, 200}, {100, 100}, {300, 100}};
  for (int face = 0; face < 6; ++face) {
    const CubeFaceOrigin origin = cube_face_origin(face, 400, 300);
    EXPECT_EQ(origin.x, expected[face].x) << face;
    EXPECT_EQ(origin.y, expected[face].y) << face;
  }
}

TEST_F(TextureTest, CubeMapSamplesLinearlyAndSeamlessly) {
  // The spec leaves filter 0 (nearest), yet the cube map must sample linearly and turn on seamless
  // filtering globally.
  CubeMapTextureObject cube(texture_key(GL_TEXTURE_CUBE_MAP, 0, 2, 8, 6));
  cube.bind(GL_TEXTURE0);
  GLint min_filter = 0, mag_filter = 0;
  glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &min_filter);
  glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, &mag_filter);
  EXPECT_EQ(min_filter, GL_LINEAR);
  EXPECT_EQ(mag_filter, GL_LINEAR);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP_SEAMLESS));
  cube.unbind();
}

TEST_F(TextureTest, ProxyMakesTheTextureKindOfItsTarget) {
  struct Case {
    GLenum target;
    GLenum binding;
  };
  for (const Case c : {Case{GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D},
                       Case{GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BINDING_CUBE_MAP}}) {
    // The proxy must create a 2D texture or a cube map to match the target, bound to that target,
    // and report the spec's size and depth.
    TextureAllocationProxy proxy(texture_key(c.target, 1, 2, 40, 30));
    proxy.bind(GL_TEXTURE0);
    GLint bound = 0;
    glGetIntegerv(c.binding, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), proxy.get_gl_name());
    EXPECT_EQ(proxy.get_width(), 40);
    EXPECT_EQ(proxy.get_height(), 30);
    EXPECT_EQ(proxy.get_bit_depth(), 1);
    proxy.unbind();
  }
}

// The name is copied out inside the scope and must be a texture only until the destructor runs.
TEST_F(TextureTest, DestroyingATextureDeletesItsName) {
  GLuint name = 0;
  {
    TextureObject texture(texture_key(GL_TEXTURE_2D, 0, 2, 2, 2));
    name = texture.get_gl_name();
    EXPECT_TRUE(glIsTexture(name));
  }
  EXPECT_FALSE(glIsTexture(name));
}

}  // namespace
}  // namespace tolvek
