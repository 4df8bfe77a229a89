// The height map carries the displacement layer's colour (opaque black
// without one) with its alpha multiplied by the source layer's alpha, read
// through the shader header of the source's bit depth.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "scene/combine_poly_clipping_alpha.h"
#include "surface/host_buffer_2d_array_accessor.h"
#include "tessellation_rig.h"

namespace tolvek {
namespace {

using test::TessellationTest;
using Rgba = std::array<float, 4>;

// The first and last texels fall on opposite sides of half_opaque's t = 0.5 split, so front() and
// back() test the two alphas.
constexpr int kSize = 8;

// Opaque in the first rows, a quarter in the last ones.
Rgba half_opaque(double, double t) { return {0.9f, 0.8f, 0.7f, t < 0.5 ? 1.0f : 0.25f}; }
Rgba displacement_colour(double, double) { return {0.2f, 0.4f, 0.6f, 0.5f}; }

// Reads level 0 of the target's first texture as floats. The vector is sized for a kSize × kSize
// target.
std::vector<Rgba> height_map_texels(RenderTarget& target) {
  std::vector<Rgba> texels(kSize * kSize);
  glBindTexture(GL_TEXTURE_2D, target.get_textures().at(0)->get_gl_name());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return texels;
}

// Each channel may differ by 2e-3, which leaves room for the target's storage precision.
void expect_rgba(const Rgba& actual, const Rgba& expected, const char* where) {
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[c], expected[c], 2e-3) << where << " " << c;
}

class CombinePolyClippingAlphaTest : public TessellationTest {
 protected:
  // The combiner is created after the base fixture's set-up and destroyed before its tear-down, so
  // it lives entirely between them.
  void SetUp() override {
    TessellationTest::SetUp();
    combine_ = std::make_unique<CombinePolyClippingAlpha>();
  }
  void TearDown() override {
    combine_.reset();
    TessellationTest::TearDown();
  }
  std::unique_ptr<CombinePolyClippingAlpha> combine_;
};

// The source colour 0.9, 0.8, 0.7 does not reach the result; only its alpha does.
TEST_F(CombinePolyClippingAlphaTest, WithoutDisplacementBlackCarriesTheSourceAlpha) {
  std::shared_ptr<ITextureObject> source =
      test::upload_float_layer(engine(), kSize, kSize, half_opaque);
  std::shared_ptr<RenderTarget> target =
      engine().acquire_render_target(kSize, kSize, 1, 2, false, 1, 1);
  combine_->run(*source, nullptr, *target);
  const std::vector<Rgba> texels = height_map_texels(*target);
  expect_rgba(texels.front(), {0.0f, 0.0f, 0.0f, 1.0f}, "first row");
  expect_rgba(texels.back(), {0.0f, 0.0f, 0.0f, 0.25f}, "last row");
}

// The colour comes from the displacement layer. The alphas multiply: 0.5 × 1 in the first row and
// 0.5 × 0.25 in the last.
TEST_F(CombinePolyClippingAlphaTest, DisplacementColourWithBothAlphas) {
  std::shared_ptr<ITextureObject> source =
      test::upload_float_layer(engine(), kSize, kSize, half_opaque);
  std::shared_ptr<ITextureObject> displacement =
      test::upload_float_layer(engine(), kSize, kSize, displacement_colour);
  std::shared_ptr<RenderTarget> target =
      engine().acquire_render_target(kSize, kSize, 1, 2, false, 1, 1);
  combine_->run(*source, displacement, *target);
  const std::vector<Rgba> texels = height_map_texels(*target);
  expect_rgba(texels.front(), {0.2f, 0.4f, 0.6f, 0.5f}, "first row");
  expect_rgba(texels.back(), {0.2f, 0.4f, 0.6f, 0.125f}, "last row");
}

// Host bytes alpha, red, green, blue of an 8-bit layer.
TEST_F(CombinePolyClippingAlphaTest, EightBitSourceReadsTheHostAlpha) {
  std::vector<std::uint8_t> pixels;
  // Each pixel is alpha 51 and red 255. A result of 0, 0, 0 shows that the red was not carried
  // over.
  for (int i = 0; i < kSize * kSize; ++i) pixels.insert(pixels.end(), {51, 255, 0, 0});
  // The row stride is 4 × kSize bytes: four one-byte channels per texel, with no padding.
  auto view = std::make_shared<HostBuffer2dArrayAccessor<std::uint8_t>>(pixels.data(), kSize, kSize,
                                                                        4 * kSize, kFourChannels);
  std::shared_ptr<ITextureObject> source = engine().upload_texture(view, GL_TEXTURE0, 1, 1, 0);
  std::shared_ptr<RenderTarget> target =
      engine().acquire_render_target(kSize, kSize, 1, 0, false, 1, 1);
  combine_->run(*source, nullptr, *target);
  std::vector<std::uint8_t> texels(4 * kSize * kSize);
  glBindTexture(GL_TEXTURE_2D, target->get_textures().at(0)->get_gl_name());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  // Only the first texel is compared. Alpha 51 round-trips through the 8-bit path unchanged.
  EXPECT_EQ((std::vector<std::uint8_t>(texels.begin(), texels.begin() + 4)),
            (std::vector<std::uint8_t>{0, 0, 0, 51}));
}

}  // namespace
}  // namespace tolvek
