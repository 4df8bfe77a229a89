#pragma once
// Setting uniforms a program may lack, so that one routine serves several
// programs.

#include <string>

namespace tolvek {

class IProgram;

void set_int_uniform_if_present(IProgram& program, const std::string& name, int value);

// "ViewTransform" from the view matrix, "CameraPosition" from the
// translation of its inverse; both 16 doubles, row-major.
void set_view_uniforms(IProgram& program, const double* view, const double* inverse_view);

}  // namespace tolvek
