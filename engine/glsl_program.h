#pragma once
// A GLSL program built from source text: compiled, linked (with its
// feedback varyings when it captures) and owned until destruction.

#include <memory>
#include <string>

#include "engine/program.h"

namespace tolvek {

class TransformFeedback;

class GLSLProgram : public IProgram {
 public:
  GLSLProgram(const std::string& vertex_source, const std::string& fragment_source);
  GLSLProgram(const std::string& vertex_source, const std::string& fragment_source,
              std::shared_ptr<TransformFeedback> feedback);
  // The geometry source uses the 150 syntax (gl_in[i], in/out arrays);
  // primitive types and the vertex limit become its layout declarations.
  GLSLProgram(const std::string& vertex_source, const std::string& geometry_source,
              const std::string& fragment_source, unsigned int input_type, unsigned int output_type,
              int max_vertices_out, std::shared_ptr<TransformFeedback> feedback);
  ~GLSLProgram() override;
  GLSLProgram(const GLSLProgram&) = delete;
  GLSLProgram& operator=(const GLSLProgram&) = delete;

  void bind() override;
  // The program stays current.
  void unbind() override;
  bool validate() override;
  std::shared_ptr<IParameter> get_uniform(const std::string& name) override;
  bool query_flag_a() override;
  bool query_flag_b() override;
  bool has_uniform(const std::string& name) override;

  unsigned int program_name() const { return program_; }

 private:
  unsigned int vertex_shader_ = 0;
  unsigned int geometry_shader_ = 0;
  unsigned int fragment_shader_ = 0;
  unsigned int program_ = 0;
};

}  // namespace tolvek
