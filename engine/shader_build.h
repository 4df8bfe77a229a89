#pragma once
// Compiling shaders and linking programs, with their logs and, on failure,
// their numbered sources on the debug output.

#include <string>

namespace tolvek {

class TransformFeedback;

// Writes each non-empty line as "<n>> <line>", counting from 2, as part of
// a failed build's report (shown also when verbose text is not).
void print_numbered_source(const std::string& source);

// Throws std::runtime_error "GLSL compilation error.", having deleted the
// shader.
unsigned int compile_shader(unsigned int type, const std::string& source);

// The geometry stage as this driver compiles it: the caller's body under a
// generated "#version 150 compatibility" preamble that declares the
// primitive types and vertex limit, keeping the body's own #define lines and
// dropping its #version and #extension lines.
std::string make_geometry_stage_source(const std::string& source, unsigned int input_type,
                                       unsigned int output_type, int max_vertices);

struct ShaderStage {
  unsigned int shader;
  const std::string& source;
};

// Links the stages (geometry may be null) and flags the shaders for
// deletion. Throws std::runtime_error "GLSL link error.", having deleted the
// program.
unsigned int link_program(const ShaderStage& vertex, const ShaderStage& fragment,
                          const ShaderStage* geometry, const TransformFeedback* feedback);

}  // namespace tolvek
