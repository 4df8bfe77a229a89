/*
 * Tests ShadowMapArray and DualPeelingRenderBuffers against a live GL context. The checks cover
 * the storage formats and sampling parameters they create, the framebuffer attachments and their
 * order, that a clear reaches only its own layer or attachment, and that destruction deletes every
 * GL name. The helpers query whatever texture or framebuffer is currently bound, so each test
 * binds the object under test before asking. The fixture undoes the framebuffer binding and clear
 * depth that these tests change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/dual_peeling_render_buffers.h"
#include "engine/shadow_map_array.h"
#include "support/gl_pixels.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

class ShadowAndPeelingTargetTest : public test::GlTest {
 protected:
  // Rebinds the default framebuffer and restores the default clear depth of 1.0, because the layer
  // test leaves a clear depth such as 0.75 set, and a later test would otherwise clear to it.
  void TearDown() override {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glClearDepth(1.0);
    test::GlTest::TearDown();
  }
};

// Reads from the 2D array texture bound on the active unit, so the caller binds first. The value
// stays 0 if GL reports nothing.
GLint array_parameter(GLenum parameter) {
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, parameter, &value);
  return value;
}

// The texture keeps its comparison function set to LEQUAL but leaves compare mode off, so plain
// sampling of the array returns stored depth rather than a comparison result.
TEST_F(ShadowAndPeelingTargetTest, ShadowMapArrayIsOneComparableDepthTextureArray) {
  ShadowMapArray maps(16, 12);
  EXPECT_EQ(maps.get_map_size(), 16);
  EXPECT_EQ(maps.get_layer_count(), 12);
  glBindTexture(GL_TEXTURE_2D_ARRAY, maps.get_texture());
  GLint format = 0, depth = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_DEPTH, &depth);
  EXPECT_EQ(format, GL_DEPTH_COMPONENT24);
  EXPECT_EQ(depth, 12);
  EXPECT_EQ(array_parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(array_parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(array_parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(array_parameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(array_parameter(GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);
  EXPECT_EQ(array_parameter(GL_TEXTURE_COMPARE_MODE), GL_NONE);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);

  // bind must leave both draw and read buffer at GL_NONE, since the framebuffer carries only a
  // depth attachment and has no colour to write or read.
  maps.bind();
  GLint draw_buffer = -1, read_buffer = -1;
  glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
  glGetIntegerv(GL_READ_BUFFER, &read_buffer);
  EXPECT_EQ(draw_buffer, GL_NONE);
  EXPECT_EQ(read_buffer, GL_NONE);
}

TEST_F(ShadowAndPeelingTargetTest, EachShadowMapLayerReceivesItsOwnDepth) {
  constexpr int kSize = 16, kLayers = 12;
  ShadowMapArray maps(kSize, kLayers);
  maps.bind();
  glViewport(0, 0, kSize, kSize);
  for (int layer = 0; layer < kLayers; ++layer) {
    maps.attach_layer(layer);
    // Each layer gets a distinct depth: layer 0 clears to 1/16 = 0.0625 and layer 11 to 12/16 =
    // 0.75, all inside the 0..1 depth range.
    glClearDepth((layer + 1) / 16.0);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glBindTexture(GL_TEXTURE_2D_ARRAY, maps.get_texture());
  // Level 0 of the whole array comes back in one read, laid out layer after layer, so layer L's
  // texels start at L * 16 * 16.
  const auto depths =
      test::read_bound_texture<float>(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                                      static_cast<std::size_t>(kSize * kSize * kLayers));
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  for (int layer = 0; layer < kLayers; ++layer)
    for (int i = 0; i < kSize * kSize; ++i)
      ASSERT_NEAR(depths[static_cast<std::size_t>(layer * kSize * kSize + i)], (layer + 1) / 16.0,
                  1e-6)
          << "layer " << layer;
}

// At the full 2048 size, attach_layer must not throw for any of the 12 layers. The depth
// attachment must then report exactly the layer just attached.
TEST_F(ShadowAndPeelingTargetTest, EveryLayerOfTheEnginesArrayIsAttachable) {
  ShadowMapArray maps(2048, 12);
  maps.bind();
  for (int layer = 0; layer < 12; ++layer) {
    EXPECT_NO_THROW(maps.attach_layer(layer)) << layer;
    GLint attached_layer = -1;
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                             GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER_EXT,
                                             &attached_layer);
    EXPECT_EQ(attached_layer, layer);
  }
}

// The names are copied out inside the scope, so after the destructor runs they can be checked as
// no longer naming live objects.
TEST_F(ShadowAndPeelingTargetTest, DestroyingTheShadowMapsDeletesTheirObjects) {
  GLuint framebuffer = 0, texture = 0;
  {
    ShadowMapArray maps(8, 2);
    framebuffer = maps.get_fbo();
    texture = maps.get_texture();
  }
  EXPECT_FALSE(glIsFramebufferEXT(framebuffer));
  EXPECT_FALSE(glIsTexture(texture));
}

// Binds the rectangle texture to read its level-0 internal format, then unbinds, leaving the
// active unit's rectangle binding at 0.
GLint rectangle_format(GLuint texture) {
  glBindTexture(GL_TEXTURE_RECTANGLE, texture);
  GLint format = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  glBindTexture(GL_TEXTURE_RECTANGLE, 0);
  return format;
}

// Reads from the framebuffer currently bound to GL_FRAMEBUFFER_EXT, so the caller binds the one it
// means first.
GLuint attached_name(GLenum attachment) {
  GLint name = 0;
  glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, attachment,
                                           GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
  return static_cast<GLuint>(name);
}

TEST_F(ShadowAndPeelingTargetTest, DualPeelingStorageByDepth) {
  // 16-bit colour is kept as float: the blending needs more than 16 bits.
  struct Case {
    int bit_depth;
    GLint colour;
  };
  // Bit depth 0 gives unsized 8-bit RGBA, while depths 1 and 2 both give RGBA32F colour. The depth
  // textures stay RGB32F at every bit depth.
  for (const Case c : {Case{0, GL_RGBA}, Case{1, GL_RGBA32F}, Case{2, GL_RGBA32F}}) {
    SCOPED_TRACE("bit depth " + std::to_string(c.bit_depth));
    // The three values are width 6, height 4 and the bit depth under test.
    DualPeelingRenderBuffers buffers({6, 4, c.bit_depth});
    // Each of the two sides owns a depth, a front-blender and a back-temp texture. The back
    // blender exists once.
    for (int side = 0; side < 2; ++side) {
      EXPECT_EQ(rectangle_format(buffers.get_depth_texture(side)), GL_RGB32F);
      EXPECT_EQ(rectangle_format(buffers.get_front_blender_texture(side)), c.colour);
      EXPECT_EQ(rectangle_format(buffers.get_back_temp_texture(side)), c.colour);
    }
    EXPECT_EQ(rectangle_format(buffers.get_back_blender_texture()), c.colour);
  }
}

TEST_F(ShadowAndPeelingTargetTest, DualPeelingFramebuffersAttachTheirTexturesInOrder) {
  DualPeelingRenderBuffers buffers({6, 4, 2});
  buffers.bind();
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), buffers.get_peeling_fbo());
  // The peeling framebuffer holds seven colour attachments in this order, side 0's three textures
  // first, then side 1's, then the back blender.
  const GLuint expected[] = {
      buffers.get_depth_texture(0),         buffers.get_front_blender_texture(0),
      buffers.get_back_temp_texture(0),     buffers.get_depth_texture(1),
      buffers.get_front_blender_texture(1), buffers.get_back_temp_texture(1),
      buffers.get_back_blender_texture(),
  };
  for (GLenum i = 0; i < 7; ++i)
    EXPECT_EQ(attached_name(GL_COLOR_ATTACHMENT0_EXT + i), expected[i]) << i;
  // The back-blender framebuffer has the same back-blender texture on its first attachment, so
  // that texture is shared by both framebuffers.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, buffers.get_back_blender_fbo());
  EXPECT_EQ(attached_name(GL_COLOR_ATTACHMENT0_EXT), buffers.get_back_blender_texture());
}

TEST_F(ShadowAndPeelingTargetTest, EveryPeelingAttachmentTakesItsOwnValues) {
  constexpr int kWidth = 6, kHeight = 4;
  DualPeelingRenderBuffers buffers({kWidth, kHeight, 2});
  buffers.bind();
  const GLenum draw_buffers[7] = {GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT,
                                  GL_COLOR_ATTACHMENT2_EXT, GL_COLOR_ATTACHMENT3_EXT,
                                  GL_COLOR_ATTACHMENT4_EXT, GL_COLOR_ATTACHMENT5_EXT,
                                  GL_COLOR_ATTACHMENT6_EXT};
  // Draw buffer i is attachment i, which makes glClearBufferfv(GL_COLOR, i) below write to
  // attachment i alone.
  glDrawBuffers(7, draw_buffers);
  glViewport(0, 0, kWidth, kHeight);
  // Each attachment gets its own values, for example attachment 3 gets {-3.5, 5.0, 0.25, 0.75}, so
  // a clear landing on the wrong texture shows.
  for (GLint i = 0; i < 7; ++i) {
    // Depth textures hold values beyond 0..1 (negated minimum depth).
    const GLfloat value[4] = {-0.5f - static_cast<float>(i), 2.0f + static_cast<float>(i), 0.25f,
                              0.75f};
    glClearBufferfv(GL_COLOR, i, value);
  }
  const GLuint textures[] = {
      buffers.get_depth_texture(0),         buffers.get_front_blender_texture(0),
      buffers.get_back_temp_texture(0),     buffers.get_depth_texture(1),
      buffers.get_front_blender_texture(1), buffers.get_back_temp_texture(1),
      buffers.get_back_blender_texture(),
  };
  for (int i = 0; i < 7; ++i) {
    glBindTexture(GL_TEXTURE_RECTANGLE, textures[i]);
    const auto texels = test::read_bound_texture<float>(GL_TEXTURE_RECTANGLE, 0, GL_RGBA, GL_FLOAT,
                                                        kWidth * kHeight * 4);
    const bool depth = i == 0 || i == 3;  // three channels; alpha reads as 1
    // Exact equality holds because bit depth 2 stores 32-bit floats and every value here is
    // exactly representable.
    const float expected[4] = {-0.5f - static_cast<float>(i), 2.0f + static_cast<float>(i), 0.25f,
                               depth ? 1.0f : 0.75f};
    for (int t = 0; t < kWidth * kHeight; ++t)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(texels[static_cast<std::size_t>(t * 4 + c)], expected[c])
            << "attachment " << i << " channel " << c;
  }
  glBindTexture(GL_TEXTURE_RECTANGLE, 0);
}

TEST_F(ShadowAndPeelingTargetTest, DestroyingDualPeelingBuffersDeletesBothFramebuffers) {
  GLuint framebuffers[2] = {};
  std::vector<GLuint> textures;
  {
    DualPeelingRenderBuffers buffers({4, 4, 0});
    framebuffers[0] = buffers.get_peeling_fbo();
    framebuffers[1] = buffers.get_back_blender_fbo();
    for (int side = 0; side < 2; ++side) {
      textures.push_back(buffers.get_depth_texture(side));
      textures.push_back(buffers.get_front_blender_texture(side));
      textures.push_back(buffers.get_back_temp_texture(side));
    }
    textures.push_back(buffers.get_back_blender_texture());
    // Both framebuffers must exist first, so that the checks after the scope prove deletion rather
    // than names that never existed.
    EXPECT_TRUE(glIsFramebufferEXT(framebuffers[0]));
    EXPECT_TRUE(glIsFramebufferEXT(framebuffers[1]));
  }
  EXPECT_FALSE(glIsFramebufferEXT(framebuffers[0]));
  EXPECT_FALSE(glIsFramebufferEXT(framebuffers[1]));
  for (GLuint texture : textures) EXPECT_FALSE(glIsTexture(texture));
}

}  // namespace
}  // namespace tolvek
