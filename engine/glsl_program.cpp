/*
 * Builds a program from two or three shader sources. Each stage is compiled through a
 * CompiledShaders holder, which deletes the already compiled shaders if a later compile throws.
 * The stages then go to link_program, optionally with transform-feedback capture. The destructor
 * deletes the program after making sure it is not current, and the uniform helpers look names up
 * in the linked program.
 */
#include "engine/glsl_program.h"

#include <GL/glew.h>

#include "core/debug_output.h"
#include "engine/check_gl.h"
#include "engine/glsl_uniform.h"
#include "engine/shader_build.h"
#include "engine/win/transform_feedback.h"

namespace tolvek {
namespace {

// Deletes the shaders compiled so far unless they reach the linker, which
// then owns them.
class CompiledShaders {
 public:
  ~CompiledShaders() {
    if (count_ == 0) return;
    for (int i = 0; i < count_; ++i) glDeleteShader(shaders_[i]);
    TOLVEK_CHECK_GL_NOTHROW();
  }
  // If compile_shader throws, count_ is not advanced, so the destructor deletes only the shaders
  // that did compile. The three slots fit the vertex, geometry and fragment stages.
  GLuint add(GLenum type, const std::string& source) {
    const GLuint shader = compile_shader(type, source);
    shaders_[count_++] = shader;
    return shader;
  }
  void release() { count_ = 0; }

 private:
  GLuint shaders_[3] = {0, 0, 0};
  int count_ = 0;
};

}  // namespace

GLSLProgram::GLSLProgram(const std::string& vertex_source, const std::string& fragment_source)
    : GLSLProgram(vertex_source, fragment_source, nullptr) {}

GLSLProgram::GLSLProgram(const std::string& vertex_source, const std::string& fragment_source,
                         std::shared_ptr<TransformFeedback> feedback) {
  CompiledShaders shaders;
  print_debug_line("Compiling vertex shader...");
  vertex_shader_ = shaders.add(GL_VERTEX_SHADER, vertex_source);
  print_debug_line("Compiling fragment shader...");
  fragment_shader_ = shaders.add(GL_FRAGMENT_SHADER, fragment_source);
  // The shaders are handed over before linking, so from here the holder deletes nothing and the
  // shader names stay in the members.
  shaders.release();
  program_ = link_program({vertex_shader_, vertex_source}, {fragment_shader_, fragment_source},
                          nullptr, feedback.get());
}

GLSLProgram::GLSLProgram(const std::string& vertex_source, const std::string& geometry_source,
                         const std::string& fragment_source, unsigned int input_type,
                         unsigned int output_type, int max_vertices_out,
                         std::shared_ptr<TransformFeedback> feedback) {
  // Built first, so the same text is both compiled and later passed with the shader name to
  // link_program.
  const std::string geometry_stage_source =
      make_geometry_stage_source(geometry_source, input_type, output_type, max_vertices_out);
  CompiledShaders shaders;
  print_debug_line("Compiling vertex shader...");
  vertex_shader_ = shaders.add(GL_VERTEX_SHADER, vertex_source);
  print_debug_line("Compiling geometry shader...");
  geometry_shader_ = shaders.add(GL_GEOMETRY_SHADER, geometry_stage_source);
  print_debug_line("Compiling fragment shader...");
  fragment_shader_ = shaders.add(GL_FRAGMENT_SHADER, fragment_source);
  shaders.release();
  const ShaderStage geometry{geometry_shader_, geometry_stage_source};
  program_ = link_program({vertex_shader_, vertex_source}, {fragment_shader_, fragment_source},
                          &geometry, feedback.get());
}

// Deleting a program that is in use only flags it, so the program is first made non-current. A
// name that is not a program, such as 0, is skipped.
GLSLProgram::~GLSLProgram() {
  const bool exists = glIsProgram(program_) == GL_TRUE;
  TOLVEK_CHECK_GL_NOTHROW();
  if (!exists) return;
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  TOLVEK_CHECK_GL_NOTHROW();
  if (static_cast<GLuint>(current) == program_) {
    glUseProgram(0);
    TOLVEK_CHECK_GL_NOTHROW();
  }
  glDeleteProgram(program_);
  TOLVEK_CHECK_GL_NOTHROW();
}

void GLSLProgram::bind() {
  glUseProgram(program_);
  TOLVEK_CHECK_GL();
}

void GLSLProgram::unbind() {}

// True only when the program linked and also validates against the GL state current at the time of
// the call.
bool GLSLProgram::validate() {
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  TOLVEK_CHECK_GL();
  glValidateProgram(program_);
  TOLVEK_CHECK_GL();
  GLint valid = GL_FALSE;
  glGetProgramiv(program_, GL_VALIDATE_STATUS, &valid);
  TOLVEK_CHECK_GL();
  return linked == GL_TRUE && valid == GL_TRUE;
}

// Throws GlUnknownShaderParameter through the GLSLUniform constructor when the name is not an
// active uniform.
std::shared_ptr<IParameter> GLSLProgram::get_uniform(const std::string& name) {
  return std::make_shared<GLSLUniform>(program_, name);
}

bool GLSLProgram::query_flag_a() { return true; }

bool GLSLProgram::query_flag_b() { return true; }

// Unlike get_uniform, this reports a missing name as false. Uniforms the linker dropped as unused
// also give -1.
bool GLSLProgram::has_uniform(const std::string& name) {
  const GLint location = glGetUniformLocation(program_, name.c_str());
  TOLVEK_CHECK_GL();
  return location != -1;
}

}  // namespace tolvek
