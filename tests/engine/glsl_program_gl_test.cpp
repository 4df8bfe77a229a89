/*
 * Tests GLSLProgram and its helpers on a live GL context. They cover build diagnostics written to
 * the debug sink, uniform lookup and setters, texture binding, and the guards that restore program
 * and texture state. Numeric checks use transform feedback in mode 0. The vertex shader writes the
 * vec3 varying out_texcoord, one point is drawn, and the captured floats are compared with sums
 * worked out by hand. The fixture swaps in a sink that appends to out_ for the length of each test
 * and restores the previous sink in TearDown.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/debug_output.h"
#include "engine/gl_engine_error.h"
#include "engine/glsl_program.h"
#include "engine/guards.h"
#include "engine/program_uniforms.h"
#include "engine/texturing_program.h"
#include "engine/win/transform_feedback.h"
#include "support/feedback_capture.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

// These are a minimal pass-through vertex stage and a solid white fragment stage, for tests where
// only the other stage matters.
const char* const kVertex = "void main() { gl_Position = gl_Vertex; }\n";
const char* const kWhite = "void main() { gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0); }\n";

// Collects the debug output of one test.
class GlslProgram : public test::GlTest {
 protected:
  // The base SetUp runs first so the GL context exists before anything is built. The sink that was
  // replaced is kept so it can be restored.
  void SetUp() override {
    GlTest::SetUp();
    previous_ = set_debug_sink([this](const std::string& text) { out_ += text; });
  }
  // The previous sink is restored before the base teardown, so later output no longer reaches
  // out_, which is destroyed with the fixture.
  void TearDown() override {
    set_debug_sink(previous_);
    GlTest::TearDown();
  }
  std::string out_;

 private:
  DebugSink previous_;
};

// Runs build and returns the what() text of a std::runtime_error, or "no error" if nothing was
// thrown. Other exception types propagate to the caller.
std::string runtime_error_of(const std::function<void()>& build) {
  try {
    build();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "no error";
}

TEST_F(GlslProgram, CompileErrorPrintsNumberedSourceAndLogThenThrows) {
  const std::string fragment = "void main()\n\n{\n  gl_FragColor = oops;\n}\n";
  // A compile failure throws with this fixed text; the diagnostics go to the sink only.
  EXPECT_EQ(runtime_error_of([&] { GLSLProgram program(kVertex, fragment); }),
            "GLSL compilation error.");
  const std::size_t compiling = out_.find("Compiling fragment shader...\n");
  ASSERT_NE(compiling, std::string::npos) << out_;
  // The expected listing numbers each non-empty source line with a "> " prefix; the blank line
  // does not appear.
  const std::string numbered = "2> void main()\n3> {\n4>   gl_FragColor = oops;\n5> }\n";
  const std::size_t listing = out_.find(numbered, compiling);
  ASSERT_NE(listing, std::string::npos) << out_;
  // The compiler log, which mentions the bad identifier, must come after the listing.
  EXPECT_NE(out_.find("oops", listing + numbered.size()), std::string::npos)
      << "compiler log after the listing: " << out_;
  // A failed compile stops the build before linking.
  EXPECT_EQ(out_.find("Linking program..."), std::string::npos);
}

TEST_F(GlslProgram, LinkErrorPrintsEverySourceAndLogThenThrows) {
  const std::string fragment =
      "varying vec4 never_written;\n"
      "void main() { gl_FragColor = never_written; }\n";
  // helper is declared but never defined, so each stage compiles and only the link fails.
  const std::string vertex = "vec4 helper();\nvoid main() { gl_Position = helper(); }\n";
  EXPECT_EQ(runtime_error_of([&] { GLSLProgram program(vertex, fragment); }), "GLSL link error.");
  const std::size_t linking = out_.find("Linking program...\n");
  ASSERT_NE(linking, std::string::npos) << out_;
  // On a link error both sources are printed, vertex first, and each is numbered afresh.
  const std::string listing =
      "2> vec4 helper();\n3> void main() { gl_Position = helper(); }\n"
      "2> varying vec4 never_written;\n"
      "3> void main() { gl_FragColor = never_written; }\n";
  EXPECT_NE(out_.find(listing, linking), std::string::npos) << out_;
}

TEST_F(GlslProgram, PrintsLogsAndStagesOfASuccessfulBuild) {
  GLSLProgram program(kVertex, kWhite);
  // Position 0 means the vertex stage is compiled first, before anything else is printed.
  EXPECT_EQ(out_.find("Compiling vertex shader...\n"), 0u) << out_;
  EXPECT_LT(out_.find("Compiling fragment shader...\n"), out_.find("Linking program...\n"));
  EXPECT_TRUE(program.validate());
  EXPECT_TRUE(program.query_flag_a());
  EXPECT_TRUE(program.query_flag_b());
}

// GLSL compilers drop uniforms that are never used, so unused has no active location. has_uniform
// reports it like an undeclared name, and get_uniform throws GlUnknownShaderParameter naming it.
TEST_F(GlslProgram, UnusedUniformIsAbsent) {
  GLSLProgram program(kVertex,
                      "uniform float unused;\nuniform vec4 tint;\n"
                      "void main() { gl_FragColor = tint; }\n");
  EXPECT_TRUE(program.has_uniform("tint"));
  EXPECT_FALSE(program.has_uniform("unused"));
  EXPECT_FALSE(program.has_uniform("undeclared"));
  try {
    program.get_uniform("unused");
    ADD_FAILURE() << "no throw";
  } catch (const GlUnknownShaderParameter& error) {
    EXPECT_STREQ(error.what(), "unknown parameter: unused");
  }
  EXPECT_EQ(program.get_uniform("tint")->get_name(), "tint");
}

TEST_F(GlslProgram, MatrixUniformTranslatesRowVectorsAsOnTheCpu) {
  GLSLProgram program(
      "uniform mat4 M;\nvarying vec3 out_texcoord;\n"
      "void main() {\n"
      "  out_texcoord = (vec4(gl_Vertex.xyz, 1.0) * M).xyz;\n"
      "  gl_Position = gl_Vertex;\n}\n",
      kWhite, make_transform_feedback(0));
  // The matrix is row-major, with the translation (10, 20, 30) in elements 12 to 14. With the row
  // vector (1, 2, 3, 1) times M in the shader, the result must be (11, 22, 33), as the same
  // product gives on the CPU.
  double translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  program.get_uniform("M")->set_matrix4d(translation);
  const test::Capture capture = test::capture_feedback(GL_POINTS, 3, [] {
    test::draw_vertices(GL_POINTS, {1.0f, 2.0f, 3.0f});
  });
  // One point is drawn, giving one primitive and three captured floats.
  EXPECT_EQ(capture.primitives, 1u);
  EXPECT_EQ(capture.values, (std::vector<float>{11.0f, 22.0f, 33.0f}));
}

TEST_F(GlslProgram, SettersReachTheShaderAndLeaveTheProgramCurrent) {
  GLSLProgram program(
      "uniform vec3 v3;\nuniform vec2 v2;\nuniform float f;\nuniform int i;\n"
      "uniform float fa[2];\nuniform int ia[2];\nuniform vec4 v4;\n"
      "varying vec3 out_texcoord;\n"
      "void main() {\n"
      "  out_texcoord = v3 + vec3(v2, f) + vec3(float(i), fa[0] + fa[1],\n"
      "      float(ia[0] + ia[1])) + v4.xyz * v4.w;\n"
      "  gl_Position = gl_Vertex;\n}\n",
      kWhite, make_transform_feedback(0));
  // The program is unbound first, to show that a setter binds it by itself and leaves it current.
  glUseProgram(0);
  program.get_uniform("v3")->set_vec3(1.0f, 2.0f, 3.0f);
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), program.program_name());
  program.get_uniform("v2")->set_vec2(10.0f, 20.0f);
  // A double is sent to a float uniform.
  program.get_uniform("f")->set_double(300.0);
  program.get_uniform("i")->set_int(1000);
  program.get_uniform("fa")->set_float_array({0.25f, 0.5f});
  program.get_uniform("ia")->set_int_array({4000, 5000});
  program.get_uniform("v4")->set_vec4_record({1.0f, 1.0f, 1.0f, 2.0f});
  // Empty arrays send nothing.
  program.get_uniform("ia")->set_int_array({});
  program.get_uniform("fa")->set_float_array({});
  const test::Capture capture = test::capture_feedback(GL_POINTS, 3, [] {
    test::draw_vertices(GL_POINTS, {0.0f, 0.0f, 0.0f});
  });
  // Trace: x = 1 + 10 + 1000 + 1*2 = 1013; y = 2 + 20 + (0.25 + 0.5) + 1*2 = 24.75; z = 3 + 300 +
  // (4000 + 5000) + 1*2 = 9305. So the empty array calls left fa and ia unchanged.
  EXPECT_EQ(capture.values, (std::vector<float>{1013.0f, 24.75f, 9305.0f}));
}

TEST_F(GlslProgram, ArraySettersUploadEveryElement) {
  GLSLProgram program(
      "uniform vec3 a3[2];\nuniform vec4 a4[2];\nuniform mat4 m[2];\n"
      "varying vec3 out_texcoord;\n"
      "void main() {\n"
      "  out_texcoord = a3[0] + a3[1] + a4[0].xyz * a4[1].w\n"
      "      + (vec4(0.0, 0.0, 0.0, 1.0) * m[1]).xyz;\n"
      "  gl_Position = gl_Vertex;\n}\n",
      kWhite, make_transform_feedback(0));
  program.get_uniform("a3")->set_vec3_array({{1, 2, 3}, {10, 20, 30}});
  program.get_uniform("a4")->set_vec4_array({{100, 200, 300, 0}, {0, 0, 0, 2}});
  // Row-major matrices, so uploaded transposed: translations in 12 to 14.
  double matrices[32] = {};
  // The offset 16 selects the second matrix, m[1]; m[0] stays all zero and adds nothing.
  matrices[12 + 16] = 1000;
  matrices[13 + 16] = 2000;
  matrices[14 + 16] = 3000;
  matrices[15 + 16] = 1;
  program.get_uniform("m")->set_matrix4d_array(2, true, matrices);
  const test::Capture capture = test::capture_feedback(GL_POINTS, 3, [] {
    test::draw_vertices(GL_POINTS, {0.0f, 0.0f, 0.0f});
  });
  // Trace: a3 gives (11, 22, 33); a4[0].xyz * a4[1].w gives (200, 400, 600); m[1] adds (1000,
  // 2000, 3000). The sum is (1211, 2422, 3633).
  EXPECT_EQ(capture.values, (std::vector<float>{1211.0f, 2422.0f, 3633.0f}));
}

TEST_F(GlslProgram, ViewUniformsTakeViewAndCameraPosition) {
  GLSLProgram program(
      "uniform mat4 ViewTransform;\nuniform vec3 CameraPosition;\n"
      "varying vec3 out_texcoord;\n"
      "void main() {\n"
      "  out_texcoord = (vec4(0.0, 0.0, 0.0, 1.0) * ViewTransform).xyz\n"
      "      + 100.0 * CameraPosition;\n"
      "  gl_Position = gl_Vertex;\n}\n",
      kWhite, make_transform_feedback(0));
  const double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  const double inverse[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1};
  // The output x = 1 + 100 * (-1) = -99 shows that ViewTransform receives view and CameraPosition
  // receives the translation of inverse.
  set_view_uniforms(program, view, inverse);
  // A name the shader does not declare is skipped without throwing.
  set_int_uniform_if_present(program, "absent", 7);
  const test::Capture capture = test::capture_feedback(GL_POINTS, 3, [] {
    test::draw_vertices(GL_POINTS, {0.0f, 0.0f, 0.0f});
  });
  EXPECT_EQ(capture.values, (std::vector<float>{-99.0f, -198.0f, -297.0f}));
}

// The sampler named unused is inactive, so bind_texture only binds the texture on unit 3 and then
// makes unit 0 active again. For the active sampler, the uniform is also set to the unit index.
// The guard binds on unit 4 and, when destroyed, leaves unit 4 active with nothing bound.
TEST_F(GlslProgram, BindTextureForUnusedSamplerBindsOnlyAndLeavesUnitZero) {
  TexturingProgram program(kVertex,
                           "uniform sampler2D used;\nuniform sampler2D unused;\n"
                           "void main() { gl_FragColor = texture2D(used, vec2(0.5)); }\n");
  GLuint texture = 0;
  glGenTextures(1, &texture);
  program.bind_texture(GL_TEXTURE_2D, "unused", texture, 3);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE0);
  // Unit 3 is made active only to query its binding.
  glActiveTexture(GL_TEXTURE3);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), texture);

  program.bind_texture(GL_TEXTURE_2D, "used", texture, 2);
  GLint unit = -1;
  glGetUniformiv(program.program_name(), glGetUniformLocation(program.program_name(), "used"),
                 &unit);
  EXPECT_EQ(unit, 2);
  { TextureBindingGuard guard(program, GL_TEXTURE_2D, "used", texture, 4); }
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE4);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
  // The test makes unit 0 active itself, because the guard left unit 4 active.
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &texture);
}

// The guard binds inner for its scope and makes outer current again when destroyed.
TEST_F(GlslProgram, ProgramGuardRestoresThePreviousProgram) {
  GLSLProgram outer(kVertex, kWhite);
  GLSLProgram inner(kVertex, kWhite);
  outer.bind();
  {
    GlProgramGuard guard(inner);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), inner.program_name());
  }
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), outer.program_name());
}

// Deleting the program in use only marks it for deletion in GL, and glIsProgram stays true until
// it is unbound. So both checks together require the destructor to leave no program current.
TEST_F(GlslProgram, DestroyingTheCurrentProgramMakesNoneCurrent) {
  GLuint name = 0;
  {
    GLSLProgram program(kVertex, kWhite);
    program.bind();
    name = program.program_name();
  }
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  EXPECT_FALSE(glIsProgram(name));
}

// Mode 1 captures the five mesh varyings in this order. Modes 0 and 2 capture only out_texcoord,
// which is why the shaders above write that varying.
TEST(TransformFeedbackVaryings, ByMode) {
  const std::vector<std::string> mesh = {"out_position", "out_texcoord", "out_normal",
                                         "out_tangent", "out_binormal"};
  const std::vector<std::string> texcoord = {"out_texcoord"};
  EXPECT_EQ(make_transform_feedback(1)->varyings(), mesh);
  EXPECT_EQ(make_transform_feedback(0)->varyings(), texcoord);
  EXPECT_EQ(make_transform_feedback(2)->varyings(), texcoord);
}

}  // namespace
}  // namespace tolvek
