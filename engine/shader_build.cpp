/*
 * Compiles shaders and links programs, reading each info log and printing it as an ordinary debug
 * line on success. On failure, it prints the numbered source and then the log as error text, and
 * throws. compile_shader and link_program both catch every exception, delete the GL objects they
 * created, and rethrow, so the caller's first error survives. Geometry stages get a generated
 * preamble that replaces the caller's #version and #extension lines.
 */
#include "engine/shader_build.h"

#include <GL/glew.h>

#include <sstream>
#include <stdexcept>

#include "core/debug_output.h"
#include "engine/check_gl.h"
#include "engine/gl_engine_error.h"
#include "engine/win/transform_feedback.h"

namespace tolvek {
namespace {

// Allocates the reported length plus one zeroed byte and trims at the first NUL. A length of 0
// gives a one-byte buffer that trims to an empty string.
std::string shader_log(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  TOLVEK_CHECK_GL();
  std::string log(static_cast<std::size_t>(length) + 1, '\0');
  glGetShaderInfoLog(shader, length + 1, nullptr, log.data());
  TOLVEK_CHECK_GL();
  log.resize(log.find('\0'));
  return log;
}

// Same scheme as shader_log, applied to a program's log.
std::string program_log(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  TOLVEK_CHECK_GL();
  std::string log(static_cast<std::size_t>(length) + 1, '\0');
  glGetProgramInfoLog(program, length + 1, nullptr, log.data());
  TOLVEK_CHECK_GL();
  log.resize(log.find('\0'));
  return log;
}

// Turns a GL primitive enum into the GLSL layout qualifier for geometry input. Any other enum
// throws.
const char* input_layout(unsigned int type) {
  switch (type) {
    case GL_POINTS:
      return "points";
    case GL_LINES:
      return "lines";
    case GL_LINES_ADJACENCY:
      return "lines_adjacency";
    case GL_TRIANGLES:
      return "triangles";
    case GL_TRIANGLES_ADJACENCY:
      return "triangles_adjacency";
    default:
      throw make_gl_format_error(__FILE__, __LINE__, "Unsupported geometry input type.");
  }
}

// Output qualifiers allow only points, line strips and triangle strips. Any other enum throws.
const char* output_layout(unsigned int type) {
  switch (type) {
    case GL_POINTS:
      return "points";
    case GL_LINE_STRIP:
      return "line_strip";
    case GL_TRIANGLE_STRIP:
      return "triangle_strip";
    default:
      throw make_gl_format_error(__FILE__, __LINE__, "Unsupported geometry output type.");
  }
}

// Leading spaces and tabs are skipped, so "  #version 120" matches. An all-blank line matches
// nothing.
bool is_version_or_extension(const std::string& line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  return line.compare(start, 8, "#version") == 0 || line.compare(start, 10, "#extension") == 0;
}

// The log is read whether or not linking succeeded. On failure, every stage's source is printed
// before the log, and link_program's catch then deletes the program.
void check_link_status(GLuint program, const ShaderStage& vertex, const ShaderStage& fragment,
                       const ShaderStage* geometry) {
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  TOLVEK_CHECK_GL();
  const std::string log = program_log(program);
  if (linked == GL_TRUE) {
    print_debug_line(log);
    return;
  }
  print_numbered_source(vertex.source);
  print_numbered_source(fragment.source);
  if (geometry != nullptr) print_numbered_source(geometry->source);
  print_debug_line(log, DebugText::kError);
  throw std::runtime_error("GLSL link error.");
}

}  // namespace

// Blank lines are skipped and take no number, so "a\n\nb" prints the lines "2> a" and "3> b".
void print_numbered_source(const std::string& source) {
  std::istringstream lines(source);
  std::string line;
  int number = 2;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    debug_output(std::to_string(number++) + "> " + line + "\n", DebugText::kError);
  }
}

// The log is fetched before the status, so it exists for both outcomes. The catch also covers
// errors raised by the GL checks, and deletes the shader before rethrowing.
unsigned int compile_shader(unsigned int type, const std::string& source) {
  const GLuint shader = glCreateShader(type);
  TOLVEK_CHECK_GL();
  try {
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    TOLVEK_CHECK_GL();
    glCompileShader(shader);
    TOLVEK_CHECK_GL();
    const std::string log = shader_log(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    TOLVEK_CHECK_GL();
    if (compiled == GL_TRUE) {
      print_debug_line(log);
      return shader;
    }
    print_numbered_source(source);
    print_debug_line(log, DebugText::kError);
    throw std::runtime_error("GLSL compilation error.");
  } catch (...) {
    glDeleteShader(shader);
    // The non-throwing check lets the rethrow carry the original exception rather than a new GL
    // error.
    check_gl_nothrow(__FILE__, __LINE__);
    throw;
  }
}

// For GL_TRIANGLES in, GL_TRIANGLE_STRIP out and 3 vertices, the preamble reads "layout(triangles)
// in;" and "layout(triangle_strip, max_vertices = 3) out;". The body lines follow, each ending in
// "\n".
std::string make_geometry_stage_source(const std::string& source, unsigned int input_type,
                                       unsigned int output_type, int max_vertices) {
  std::ostringstream text;
  text << "#version 150 compatibility\n"
       << "layout(" << input_layout(input_type) << ") in;\n"
       << "layout(" << output_layout(output_type) << ", max_vertices = " << max_vertices
       << ") out;\n";
  std::istringstream lines(source);
  std::string line;
  while (std::getline(lines, line)) {
    if (!is_version_or_extension(line)) text << line << "\n";
  }
  return text.str();
}

namespace {

// Only flags the shaders: while they stay attached, GL keeps them alive until the program goes.
void delete_shaders(const ShaderStage& vertex, const ShaderStage& fragment,
                    const ShaderStage* geometry) {
  glDeleteShader(fragment.shader);
  TOLVEK_CHECK_GL();
  glDeleteShader(vertex.shader);
  TOLVEK_CHECK_GL();
  if (geometry != nullptr) {
    glDeleteShader(geometry->shader);
    TOLVEK_CHECK_GL();
  }
}

}  // namespace

unsigned int link_program(const ShaderStage& vertex, const ShaderStage& fragment,
                          const ShaderStage* geometry, const TransformFeedback* feedback) {
  print_debug_line("Linking program...");
  const GLuint program = glCreateProgram();
  TOLVEK_CHECK_GL();
  bool shaders_deleted = false;
  try {
    glAttachShader(program, vertex.shader);
    TOLVEK_CHECK_GL();
    glAttachShader(program, fragment.shader);
    TOLVEK_CHECK_GL();
    if (geometry != nullptr) {
      glAttachShader(program, geometry->shader);
      TOLVEK_CHECK_GL();
    }
    // With feedback, the link is left to bind_feedback_varyings; glLinkProgram runs only without
    // it.
    if (feedback != nullptr) {
      feedback->bind_feedback_varyings(program);
    } else {
      glLinkProgram(program);
      TOLVEK_CHECK_GL();
    }
    // Set before deleting, so a throw partway through delete_shaders does not delete the same
    // shaders again in the catch.
    shaders_deleted = true;
    delete_shaders(vertex, fragment, geometry);
    // Checked after the shaders are flagged; a failed link throws here, and deleting the program
    // then frees them too.
    check_link_status(program, vertex, fragment, geometry);
    return program;
  } catch (...) {
    // A failed build leaves no GL object behind.
    if (!shaders_deleted) {
      glDeleteShader(fragment.shader);
      glDeleteShader(vertex.shader);
      if (geometry != nullptr) glDeleteShader(geometry->shader);
    }
    glDeleteProgram(program);
    check_gl_nothrow(__FILE__, __LINE__);
    throw;
  }
}

}  // namespace tolvek
