/*
 * Tests the GLSL pieces built by the displacement_glsl sources. displace_vertex is run through
 * transform feedback: it moves a point along a direction by a height read from a 1×1 map, picked
 * by channel and optionally multiplied by the map's alpha, then scaled and biased. The bias-only
 * variant ignores any map. The fragment pieces run on one full-screen quad drawn into a 1×1 float
 * target whose pixel is read back: update_fragment_normal tilts the normal by the map's slope,
 * update_alpha takes the map into the alpha, and their pass-through forms return their inputs
 * unchanged.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/displacement_glsl.h"
#include "engine/glsl_program.h"
#include "engine/shader_header.h"
#include "engine/win/transform_feedback.h"
#include "support/feedback_capture.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

// The fragment stage only has to exist for the program to link; its colour is never read.
const char* const kWhite = "void main() { gl_FragColor = vec4(1.0); }\n";

// A float RGBA texture, nearest sampling, no mipmaps.
GLuint make_float_texture(int width, int height, const std::vector<float>& rgba) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The texture is left bound, which is how the vertex tests hand the map to the shader.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, rgba.data());
  return texture;
}

using Displacement = test::GlTest;

// Displaces the origin along (0, 0, 2) by the texel's height, scale 2 and
// bias 0.1; captures (z, alpha of the map, 0).
std::array<float, 2> displace(GLSLProgram& program, int channel, bool premultiply) {
  program.get_uniform("disp_map_channel")->set_int(channel);
  program.get_uniform("disp_map_premultiply")->set_int(premultiply ? 1 : 0);
  // Three floats are captured: the displaced coordinate, the map alpha and 0.
  const test::Capture capture = test::capture_feedback(GL_POINTS, 3, [] {
    test::draw_vertices(GL_POINTS, {0.0f, 0.0f, 0.0f});
  });
  return {capture.values[0], capture.values[1]};
}

// The expected value is height × 2 + 0.1 however long the direction is (2 here), so the
// direction's length does not scale the result.
TEST_F(Displacement, VertexHeightByChannelAndPremultiply) {
  GLSLProgram program("#version 120\n" + make_displace_vertex_source() + R"(
varying vec3 out_texcoord;
void main()
{
    float alpha;
    vec3 p = displace_vertex(gl_Vertex.xyz, vec3(0.0, 0.0, 2.0), vec2(0.5),
                             disp_map_channel, alpha);
    out_texcoord = vec3(p.z, alpha, 0.0);
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
)",
                      kWhite, make_transform_feedback(0));
  program.get_uniform("disp_map_scale")->set_float(2.0f);
  program.get_uniform("disp_map_bias")->set_float(0.1f);
  program.get_uniform("lod_bias")->set_float(0.0f);
  GLuint texture = make_float_texture(1, 1, {0.2f, 0.4f, 0.6f, 0.5f});
  // 0.04252 + 0.28608 + 0.04332 = 0.37192.
  const float luminance = 0.2126f * 0.2f + 0.7152f * 0.4f + 0.0722f * 0.6f;
  // Channels 1 to 4 pick R, G, B and A. Channel 0 and the out-of-range 5 both give the luminance.
  // With premultiply, luminance and green are halved by alpha 0.5, but channel 4, alpha itself,
  // stays 0.5.
  const struct {
    int channel;
    bool premultiply;
    float height;
  } cases[] = {{0, false, luminance},
               {1, false, 0.2f},
               {2, false, 0.4f},
               {3, false, 0.6f},
               {4, false, 0.5f},
               {5, false, luminance},
               {0, true, luminance * 0.5f},
               {2, true, 0.2f},
               {4, true, 0.5f}};
  for (const auto& c : cases) {
    const auto out = displace(program, c.channel, c.premultiply);
    EXPECT_NEAR(out[0], c.height * 2.0f + 0.1f, 1e-6)
        << "channel " << c.channel << " premultiply " << c.premultiply;
    // The alpha output is the map's alpha whatever the channel.
    EXPECT_EQ(out[1], 0.5f);
  }
  glDeleteTextures(1, &texture);

  // A map with zero alpha and premultiply on gives height 0 on every channel, so only the 0.1 bias
  // is left.
  texture = make_float_texture(1, 1, {0.9f, 0.8f, 0.7f, 0.0f});
  for (int channel = 0; channel <= 4; ++channel) {
    EXPECT_NEAR(displace(program, channel, true)[0], 0.1f, 1e-6) << channel;
  }
  glDeleteTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// No scale, map or channel is set, yet y = 1 plus bias 0.25 gives 1.25. The alpha starts at 0 and
// comes back as 1.
TEST_F(Displacement, BiasOnlyVariantIgnoresAnyMap) {
  GLSLProgram program("#version 120\n" + make_displace_vertex_bias_source() + R"(
varying vec3 out_texcoord;
void main()
{
    float alpha = 0.0;
    vec3 p = displace_vertex(gl_Vertex.xyz, vec3(0.0, 3.0, 0.0), vec2(0.5),
                             disp_map_channel, alpha);
    out_texcoord = vec3(p.y, alpha, 0.0);
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
)",
                      kWhite, make_transform_feedback(0));
  program.get_uniform("disp_map_bias")->set_float(0.25f);
  const test::Capture capture = test::capture_feedback(GL_POINTS, 3, [] {
    test::draw_vertices(GL_POINTS, {0.0f, 1.0f, 0.0f});
  });
  EXPECT_EQ(capture.values[0], 1.25f);
  EXPECT_EQ(capture.values[1], 1.0f);
}

// Renders one pixel with the fragment pieces into a float target, the
// texture bound to unit 0.
std::array<float, 4> shade_one_pixel(GLuint texture, const std::string& fragment,
                                     const std::function<void(GLSLProgram&)>& set_uniforms) {
  // The vertex shader passes the quad through in clip space, so the one pixel is fully covered.
  GLSLProgram program("void main() { gl_Position = gl_Vertex; }\n", fragment);
  set_uniforms(program);
  // A float target keeps the negative normal component -0.8, which an 8-bit target would clamp.
  GLuint target = make_float_texture(1, 1, {0, 0, 0, 0});
  GLuint framebuffer = 0;
  glGenFramebuffersEXT(1, &framebuffer);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target, 0);
  // make_float_texture has just bound the target, so the map must be bound again, or the shader
  // would sample the texture it renders into.
  glBindTexture(GL_TEXTURE_2D, texture);
  glViewport(0, 0, 1, 1);
  program.bind();
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
  std::array<float, 4> pixel{};
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, pixel.data());
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glDeleteFramebuffersEXT(1, &framebuffer);
  glDeleteTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Restores the 50×50 viewport that the other GL tests use.
  glViewport(0, 0, 50, 50);
  glUseProgram(0);
  return pixel;
}

// 4.5 / 8 is the center of texel 4 in an 8-wide map, so the sample falls exactly on one texel. The
// alpha piece starts from 0.5.
const char* const kShadeNormalAndAlpha = R"(
void main()
{
    vec4 tc = vec4(4.5 / 8.0, 4.5 / 8.0, 0.0, 1.0);
    vec3 n = update_fragment_normal(vec3(0.0, 0.0, 1.0), vec3(1.0, 0.0, 0.0),
                                    vec3(0.0, 1.0, 0.0), tc, disp_map_channel);
    gl_FragColor = vec4(n, update_alpha(0.5, tc, 1));
}
)";

// Channel 1 picks red. The width and height of 8 turn the per-texel step into a slope over the
// whole map.
TEST_F(Displacement, FragmentNormalLeansAwayFromRisingHeight) {
  // Red rises by 0.1 per texel along u and is flat along v; alpha 0.5.
  std::vector<float> ramp;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      ramp.insert(ramp.end(), {0.1f * x, 0.0f, 0.0f, 0.5f});
    }
  }
  const GLuint map = make_float_texture(8, 8, ramp);
  const auto pixel =
      shade_one_pixel(map,
                      prepend_shader_header(make_update_fragment_normal_source() +
                                                make_update_alpha_source() + kShadeNormalAndAlpha,
                                            2),
                      [](GLSLProgram& program) {
                        program.get_uniform("disp_map_channel")->set_int(1);
                        program.get_uniform("disp_map_scale")->set_float(1.0f);
                        program.get_uniform("height_map_width")->set_float(8.0f);
                        program.get_uniform("height_map_height")->set_float(8.0f);
                        program.get_uniform("height_map")->set_int(0);
                      });
  // Slope 0.1 per texel over 1/8 of the map: dh/du = 0.8, negated.
  EXPECT_NEAR(pixel[0], -0.8f, 1e-5);
  EXPECT_NEAR(pixel[1], 0.0f, 1e-6);
  EXPECT_NEAR(pixel[2], 1.0f, 1e-6);
  // Input alpha 0.5 times map alpha 0.5.
  EXPECT_NEAR(pixel[3], 0.25f, 1e-6);
  glDeleteTextures(1, &map);
}

// Texture 0 and no uniforms: the pass-through pieces must work without a map.
TEST_F(Displacement, PassThroughPiecesKeepNormalAndAlpha) {
  const auto pixel = shade_one_pixel(
      0,
      prepend_shader_header(make_update_fragment_normal_passthrough_source() +
                                make_update_alpha_passthrough_source() + kShadeNormalAndAlpha,
                            2),
      [](GLSLProgram&) {});
  // Exact equality, since nothing is computed.
  EXPECT_EQ(pixel, (std::array<float, 4>{0.0f, 0.0f, 1.0f, 0.5f}));
}

}  // namespace
}  // namespace tolvek
