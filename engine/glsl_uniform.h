#pragma once
// A uniform located once at construction. Every setter makes its program
// current first, so setting a program that is not current is allowed and
// leaves it current.

#include <string>

#include "engine/parameter.h"

namespace tolvek {

class GLSLUniform : public IParameter {
 public:
  // Throws GlUnknownShaderParameter when the program has no such uniform.
  GLSLUniform(unsigned int program, const std::string& name);

  void set_vec4_array(const std::vector<Float4>& values) override;
  void set_vec3_array(const std::vector<Float3>& values) override;
  void set_float_array(const std::vector<float>& values) override;
  void set_int_array(const std::vector<int>& values) override;
  void set_int(int value) override;
  void set_matrix4d(const double* matrix) override;
  void set_matrix4d_array(int count, bool transpose, const double* matrices) override;
  void set_matrix4f_array(int count, bool transpose, const float* matrices) override;
  void set_matrix4f(const float* matrix) override;
  void set_vec3(float x, float y, float z) override;
  void set_vec2(float x, float y) override;
  void set_double(double value) override;
  void set_float(float value) override;
  void set_vec4_record(const Float4& value) override;
  void set_vec4(float x, float y, float z, float w) override;
  std::string get_name() const override;

 private:
  void use_program();

  unsigned int program_;
  int location_;
  std::string name_;
};

}  // namespace tolvek
