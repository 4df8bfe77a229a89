/*
 * Checks that an accumulation buffer starts at zero, adds each float view scaled by its weight
 * exactly, and starts over after clear(). It also checks which GL state accumulate() leaves
 * behind: the caller's blend equation and program, blending off, model-view matrix mode, and the
 * source view's framebuffer still bound. Views are built from ramps of values, and the sums are
 * read back from the buffer's texture. A last test checks that accumulation keys order by width
 * and then by height.
 */
#include "engine/accumulation_buffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/gl_pixels.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

constexpr int kWidth = 3, kHeight = 2;
// 3 × 2 texels × 4 channels = 24 floats, the size of every ramp and readback.
constexpr std::size_t kElements = kWidth * kHeight * 4;

class AccumulationTest : public test::GlTest {
 protected:
  void TearDown() override {
    // accumulate() leaves the source view's framebuffer bound, so going back to the default
    // framebuffer here keeps the next test from starting with it.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    test::GlTest::TearDown();
  }

  // A float view whose texels are the given values.
  static std::shared_ptr<RenderTarget> make_view(const std::vector<float>& values) {
    const TextureSpec texture{GL_TEXTURE_2D, 2, 2, kWidth, kHeight, GL_RGBA, GL_FLOAT, 0, 1};
    auto view = std::make_shared<RenderTarget>(RenderTargetSpec{texture, 1});
    // Fills the whole texture from `values`, with a row length of kWidth, so `values` must hold
    // kElements floats.
    view->get_textures()[0]->upload_sub_image(GL_TEXTURE0, 0, 0, kWidth, kHeight, kWidth,
                                              values.data(), 1);
    view->get_textures()[0]->unbind();
    return view;
  }

  static std::vector<float> contents(const AccumulationBuffer& buffer) {
    glActiveTexture(GL_TEXTURE0);
    // Binds the buffer's only texture on unit 0 to read all 24 RGBA floats, then unbinds it so the
    // unit is left empty.
    glBindTexture(GL_TEXTURE_2D, buffer.get_target()->get_textures()[0]->get_gl_name());
    auto texels = test::read_bound_texture<float>(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, kElements);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
  }
};

// Values and weights are multiples of powers of two, so the sums are exact.
std::vector<float> ramp(float start, float step) {
  std::vector<float> values(kElements);
  // For example, ramp(-1.5, 0.5) runs -1.5, -1.0, … up to -1.5 + 0.5 × 23 = 10.
  for (std::size_t i = 0; i < kElements; ++i) values[i] = start + step * static_cast<float>(i);
  return values;
}

TEST_F(AccumulationTest, StartsCleared) {
  AccumulationBuffer buffer({kWidth, kHeight});
  EXPECT_EQ(contents(buffer), std::vector<float>(kElements, 0.0f));
  const auto& texture = buffer.get_target()->get_textures()[0];
  EXPECT_EQ(texture->get_width(), kWidth);
  EXPECT_EQ(texture->get_bit_depth(), 2);
}

TEST_F(AccumulationTest, SumsWeightedViewsExactlyIncludingAlphaAndValuesAboveOne) {
  AccumulationBuffer buffer({kWidth, kHeight});
  const auto first_values = ramp(-1.5f, 0.5f);   // -1.5 .. 10
  const auto second_values = ramp(4.0f, 0.25f);  // 4 .. 9.75
  const auto first = make_view(first_values);
  const auto second = make_view(second_values);
  glViewport(0, 0, kWidth, kHeight);
  buffer.accumulate(*first, 0.25);
  buffer.accumulate(*second, 0.75);
  const auto sum = contents(buffer);
  for (std::size_t i = 0; i < kElements; ++i)
    EXPECT_EQ(sum[i], 0.25f * first_values[i] + 0.75f * second_values[i]) << i;
}

// A pass that failed may have left another blend equation behind; the sum
// does not depend on it, and the equation is left as it was found.
TEST_F(AccumulationTest, SumsWhateverBlendEquationWasLeftBehind) {
  AccumulationBuffer buffer({kWidth, kHeight});
  const auto values = ramp(1.0f, 0.5f);
  const auto view = make_view(values);
  glViewport(0, 0, kWidth, kHeight);
  // Under GL_MAX the second pass would leave 0.25 × v, not 0.5 × v; with value 1 the expected
  // texel is 0.5.
  glBlendEquation(GL_MAX);
  buffer.accumulate(*view, 0.25);
  buffer.accumulate(*view, 0.25);
  const auto sum = contents(buffer);
  for (std::size_t i = 0; i < kElements; ++i) EXPECT_EQ(sum[i], 0.5f * values[i]) << i;
  GLint equation = 0;
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
  EXPECT_EQ(equation, GL_MAX);
  // Puts back the default equation so that later tests do not inherit GL_MAX.
  glBlendEquation(GL_FUNC_ADD);
}

TEST_F(AccumulationTest, ClearStartsANewSum) {
  AccumulationBuffer buffer({kWidth, kHeight});
  const auto view = make_view(ramp(2.0f, 1.0f));
  glViewport(0, 0, kWidth, kHeight);
  buffer.accumulate(*view, 0.5);
  buffer.clear();
  // Without the clear the result would be 1.5 times the ramp; two halves after it give exactly the
  // ramp.
  buffer.accumulate(*view, 0.5);
  buffer.accumulate(*view, 0.5);
  EXPECT_EQ(contents(buffer), ramp(2.0f, 1.0f));
}

TEST_F(AccumulationTest, LeavesTheSourceBoundAndTheStateAsItWas) {
  AccumulationBuffer buffer({kWidth, kHeight});
  const auto view = make_view(ramp(0.0f, 1.0f));
  glViewport(0, 0, kWidth, kHeight);
  // With no program bound beforehand, the check below shows that accumulate() put this binding
  // back.
  glUseProgram(0);
  buffer.accumulate(*view, 1.0);
  GLint framebuffer = 0, program = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(static_cast<GLuint>(framebuffer), view->get_fbo());
  EXPECT_EQ(program, 0);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLint matrix_mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
  EXPECT_EQ(matrix_mode, GL_MODELVIEW);
}

TEST(AccumulationKeyOrder, WidthThenHeight) {
  // Width decides first, even against a larger height, and equal keys are not less, so the
  // ordering is strict.
  EXPECT_TRUE((AccumulationKey{1, 9} < AccumulationKey{2, 1}));
  EXPECT_TRUE((AccumulationKey{2, 1} < AccumulationKey{2, 3}));
  EXPECT_FALSE((AccumulationKey{2, 3} < AccumulationKey{2, 3}));
}

}  // namespace
}  // namespace tolvek
