#pragma once
// One uniform of one program. Matrices are 16 values, row-major, for row
// vectors; the single-matrix setters upload them transposed so that a shader
// computing vec4(p, 1.0) * M matches the CPU.

#include <array>
#include <string>
#include <vector>

namespace tolvek {

using Float3 = std::array<float, 3>;
using Float4 = std::array<float, 4>;

class IParameter {
 public:
  virtual ~IParameter() = default;
  virtual void set_vec4_array(const std::vector<Float4>& values) = 0;
  virtual void set_vec3_array(const std::vector<Float3>& values) = 0;
  virtual void set_float_array(const std::vector<float>& values) = 0;
  virtual void set_int_array(const std::vector<int>& values) = 0;
  virtual void set_int(int value) = 0;
  virtual void set_matrix4d(const double* matrix) = 0;
  virtual void set_matrix4d_array(int count, bool transpose, const double* matrices) = 0;
  virtual void set_matrix4f_array(int count, bool transpose, const float* matrices) = 0;
  virtual void set_matrix4f(const float* matrix) = 0;
  virtual void set_vec3(float x, float y, float z) = 0;
  virtual void set_vec2(float x, float y) = 0;
  virtual void set_double(double value) = 0;
  virtual void set_float(float value) = 0;
  virtual void set_vec4_record(const Float4& value) = 0;
  virtual void set_vec4(float x, float y, float z, float w) = 0;
  virtual std::string get_name() const = 0;
};

}  // namespace tolvek
