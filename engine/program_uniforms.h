#pragma once
// Setting uniforms a program may lack, so that one routine serves several
// programs.

#include <string>
#include <vector>

#include "engine/parameter.h"

namespace tolvek {

class IProgram;

// Each sets the uniform when the program has it and reports whether it did.
bool set_int_uniform_if_present(IProgram& program, const std::string& name, int value);
bool set_float_uniform_if_present(IProgram& program, const std::string& name, float value);
bool set_vec2_if_present(IProgram& program, const std::string& name, float a, float b);
bool set_vec3_array_if_present(IProgram& program, const std::string& name,
                               const std::vector<Float3>& values);
bool set_float_array_if_present(IProgram& program, const std::string& name,
                                const std::vector<float>& values);
bool set_int_array_if_present(IProgram& program, const std::string& name,
                              const std::vector<int>& values);

// "ViewTransform" from the view matrix, "CameraPosition" from the
// translation of its inverse; both 16 doubles, row-major.
void set_view_uniforms(IProgram& program, const double* view, const double* inverse_view);

}  // namespace tolvek
