/*
 * Sends values to one uniform location of one program. Each setter makes the program current with
 * glUseProgram, then calls the matching glUniform function and checks for GL errors.
 * Double-precision inputs are narrowed to float and forwarded to the float setters, and array
 * setters skip empty input.
 */
#include "engine/glsl_uniform.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/check_gl.h"
#include "engine/gl_engine_error.h"

namespace tolvek {
namespace {

constexpr int kMatrixSize = 16;

// Lookup runs once. A result of -1 covers both misspelt names and uniforms the linker removed as
// unused, and either becomes an exception rather than a location that silently does nothing.
GLint locate(GLuint program, const std::string& name) {
  const GLint location = glGetUniformLocation(program, name.c_str());
  TOLVEK_CHECK_GL();
  if (location == -1) throw GlUnknownShaderParameter(name);
  return location;
}

// Each double is cast to float, so values beyond float range or precision are rounded. count must
// be the number of readable doubles.
std::vector<float> to_floats(const double* values, int count) {
  std::vector<float> floats(static_cast<std::size_t>(count));
  std::transform(values, values + count, floats.begin(),
                 [](double value) { return static_cast<float>(value); });
  return floats;
}

}  // namespace

// Only the program name is kept, and nothing here deletes the program, so the program must outlive
// this uniform.
GLSLUniform::GLSLUniform(unsigned int program, const std::string& name)
    : program_(program), location_(locate(program, name)), name_(name) {}

// glUniform calls apply to the current program, hence this step before each one.
void GLSLUniform::use_program() {
  glUseProgram(program_);
  TOLVEK_CHECK_GL();
}

// An empty array sends nothing; it has no first element to point GL at.
void GLSLUniform::set_vec4_array(const std::vector<Float4>& values) {
  if (values.empty()) return;
  use_program();
  glUniform4fv(location_, static_cast<GLsizei>(values.size()), values.front().data());
  TOLVEK_CHECK_GL();
}

void GLSLUniform::set_vec3_array(const std::vector<Float3>& values) {
  if (values.empty()) return;
  use_program();
  glUniform3fv(location_, static_cast<GLsizei>(values.size()), values.front().data());
  TOLVEK_CHECK_GL();
}

void GLSLUniform::set_float_array(const std::vector<float>& values) {
  if (values.empty()) return;
  use_program();
  glUniform1fv(location_, static_cast<GLsizei>(values.size()), values.data());
  TOLVEK_CHECK_GL();
}

void GLSLUniform::set_int_array(const std::vector<int>& values) {
  if (values.empty()) return;
  use_program();
  glUniform1iv(location_, static_cast<GLsizei>(values.size()), values.data());
  TOLVEK_CHECK_GL();
}

void GLSLUniform::set_int(int value) {
  use_program();
  glUniform1i(location_, value);
  TOLVEK_CHECK_GL();
}

void GLSLUniform::set_matrix4d(const double* matrix) {
  set_matrix4f(to_floats(matrix, kMatrixSize).data());
}

// For count 3 the caller supplies 48 doubles, which become 48 floats. The temporary vector lives
// until the call returns, so its pointer stays valid.
void GLSLUniform::set_matrix4d_array(int count, bool transpose, const double* matrices) {
  set_matrix4f_array(count, transpose, to_floats(matrices, count * kMatrixSize).data());
}

void GLSLUniform::set_matrix4f_array(int count, bool transpose, const float* matrices) {
  use_program();
  glUniformMatrix4fv(location_, count, transpose ? GL_TRUE : GL_FALSE, matrices);
  TOLVEK_CHECK_GL();
}

// Always transposed, so the 16 floats are read row-major, whereas the array form lets the caller
// choose.
void GLSLUniform::set_matrix4f(const float* matrix) {
  use_program();
  glUniformMatrix4fv(location_, 1, GL_TRUE, matrix);
  TOLVEK_CHECK_GL();
}

// Unlike set_vec2 and set_vec4, this is sent through the vector form from a local array.
void GLSLUniform::set_vec3(float x, float y, float z) {
  const float values[] = {x, y, z};
  use_program();
  glUniform3fv(location_, 1, values);
  TOLVEK_CHECK_GL();
}

void GLSLUniform::set_vec2(float x, float y) {
  use_program();
  glUniform2f(location_, x, y);
  TOLVEK_CHECK_GL();
}

// Narrowed to float, since the uniform is set with glUniform1f.
void GLSLUniform::set_double(double value) { set_float(static_cast<float>(value)); }

void GLSLUniform::set_float(float value) {
  use_program();
  glUniform1f(location_, value);
  TOLVEK_CHECK_GL();
}

void GLSLUniform::set_vec4_record(const Float4& value) {
  set_vec4(value[0], value[1], value[2], value[3]);
}

void GLSLUniform::set_vec4(float x, float y, float z, float w) {
  use_program();
  glUniform4f(location_, x, y, z, w);
  TOLVEK_CHECK_GL();
}

std::string GLSLUniform::get_name() const { return name_; }

}  // namespace tolvek
