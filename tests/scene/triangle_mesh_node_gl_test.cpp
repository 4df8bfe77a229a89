/*
 * Draws one triangle covering the lower left half of the view and checks the pixels it leaves. The
 * triangle comes from a vertex buffer of three MeshVertex records that all share one set of
 * attributes. The first test renders the buffer through a mesh node under a shader that paints one
 * chosen attribute as the colour, so each attribute the draw feeds reads back as a flat colour
 * inside the triangle while the far corner stays black. The other tests call draw_triangle_array
 * directly and check that it turns off the client arrays, unbinds the array buffer and makes
 * texture unit 0 active, after a good draw and after one that throws.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "engine/gl_engine_error.h"
#include "engine/glsl_program.h"
#include "engine/pbo.h"
#include "scene/draw_triangle_array.h"
#include "scene/triangle_mesh_node.h"
#include "scene_view.h"
#include "surface/mesh_vertex.h"

namespace tolvek {
namespace {

using test::kBlack;
using test::rgba_at;

// Every vertex carries the same attributes, so each shows as a flat colour.
constexpr float kTexCoord[2] = {0.25f, 0.75f};
// Every component lies in 0..1, so it reaches the framebuffer without clamping; through byte_of,
// kNormal becomes the bytes 128, 64, 255.
constexpr Vec3f kNormal = {0.5f, 0.25f, 1.0f};
constexpr Vec3f kTangent = {1.0f, 0.5f, 0.0f};
constexpr Vec3f kBinormal = {0.0f, 0.25f, 0.75f};

// The lower left half of the view: corners (−2, −2), (2, −2), (−2, 2).
std::shared_ptr<PBO> one_triangle_buffer() {
  const float corners[3][2] = {{-2.0f, -2.0f}, {2.0f, -2.0f}, {-2.0f, 2.0f}};
  auto buffer = std::make_shared<PBO>(
      BufferSpec{GL_ARRAY_BUFFER, GL_STATIC_DRAW, GL_WRITE_ONLY, 3 * sizeof(MeshVertex)});
  auto view = buffer->map(0);
  // std::get throws std::bad_variant_access if the mapped view holds anything other than a byte
  // pointer.
  auto* bytes = std::get<unsigned char*>(view->get_data());
  for (int i = 0; i < 3; ++i) {
    MeshVertex vertex;
    vertex.position = {corners[i][0], corners[i][1], 0.0f};
    vertex.u = kTexCoord[0];
    vertex.v = kTexCoord[1];
    vertex.normal = kNormal;
    vertex.tangent = kTangent;
    vertex.binormal = kBinormal;
    // Records are packed back to back, the i-th at byte offset i * sizeof(MeshVertex), which fills
    // the buffer sized for exactly three.
    std::memcpy(bytes + i * sizeof(MeshVertex), &vertex, sizeof vertex);
  }
  return buffer;
}

// Shows one vertex attribute as the colour: 0 texture coordinates, 1 the
// normal, 2 the tangent, 3 the binormal.
const char* const kAttributeVertexSource = R"(
#version 120
uniform int shown;
void main() {
  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
  if (shown == 0) gl_FrontColor = vec4(gl_MultiTexCoord0.xy, 0.0, 1.0);
  else if (shown == 1) gl_FrontColor = vec4(gl_Normal, 1.0);
  else if (shown == 2) gl_FrontColor = vec4(gl_MultiTexCoord1.xyz, 1.0);
  else gl_FrontColor = vec4(gl_MultiTexCoord2.xyz, 1.0);
}
)";
const char* const kColourFragmentSource = R"(
#version 120
void main() { gl_FragColor = gl_Color; }
)";

// Rounds to the nearest byte: 0.25 gives 63.75 + 0.5, truncated to 64, and 0.75 gives 191.25 +
// 0.5, truncated to 191.
std::uint8_t byte_of(float value) { return static_cast<std::uint8_t>(value * 255.0f + 0.5f); }

using TriangleMesh = test::SceneViewTest;

TEST_F(TriangleMesh, DrawsTheBuffersTrianglesWithEveryAttribute) {
  GLSLProgram program(kAttributeVertexSource, kColourFragmentSource);
  struct Case {
    int attribute;
    std::array<float, 3> expected;
  };
  const Case cases[] = {{0, {kTexCoord[0], kTexCoord[1], 0.0f}},
                        {1, {kNormal.x, kNormal.y, kNormal.z}},
                        {2, {kTangent.x, kTangent.y, kTangent.z}},
                        {3, {kBinormal.x, kBinormal.y, kBinormal.z}}};
  auto node = make_triangle_mesh_node(one_triangle_buffer(), 1, {});
  for (const Case& c : cases) {
    // Cleared on every pass so a pixel left by the previous attribute cannot pass this one.
    glClear(GL_COLOR_BUFFER_BIT);
    program.get_uniform("shown")->set_int(c.attribute);
    node->render();
    const auto inside = rgba_at(5, 5);
    // A tolerance of one byte absorbs rounding in the framebuffer's own conversion.
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(inside[channel], byte_of(c.expected[channel]), 1) << c.attribute;
    EXPECT_EQ(rgba_at(45, 45), kBlack) << c.attribute;
  }
  // The program stays in use across all four cases; unbinding it keeps it from reaching later
  // tests.
  glUseProgram(0);
}

void expect_arrays_released() {
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
  // Unit 0 is checked last, so the client active texture is left at unit 0 for whatever runs next.
  for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
    glClientActiveTexture(unit);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << unit;
  }
  // Starting at -1 means a query that wrote nothing fails the check instead of passing as 0.
  GLint bound = -1, active = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE0);
}

TEST_F(TriangleMesh, LeavesNoArrayEnabledAndUnitZeroActive) {
  // Starting from unit 3 shows that the draw switches back to unit 0 rather than leaving the
  // caller's unit active.
  glActiveTexture(GL_TEXTURE3);
  draw_triangle_array(*one_triangle_buffer(), 1);
  expect_arrays_released();
  // Only checks that something was drawn inside the triangle, not its colour.
  EXPECT_NE(rgba_at(5, 5), kBlack);
}

TEST_F(TriangleMesh, AFailedDrawStillReleasesTheArrays) {
  auto buffer = one_triangle_buffer();
  try {
    draw_triangle_array(*buffer, -1);
    FAIL() << "no exception";
  } catch (const GlEngineError& error) {
    // rfind with start 0 can match only at position 0, so this checks that the message begins with
    // the prefix.
    EXPECT_EQ(std::string(error.what()).rfind("draw_triangle_array: ", 0), 0u) << error.what();
  }
  expect_arrays_released();
}

}  // namespace
}  // namespace tolvek
