/*
 * Guards every uniform write with has_uniform. get_uniform throws for a name the program lacks,
 * and the compiler may drop declared uniforms it finds unused. A false return therefore covers
 * both an absent uniform and, for the array setters, an empty array.
 */
#include "engine/program_uniforms.h"

#include "engine/program.h"

namespace tolvek {

bool set_int_uniform_if_present(IProgram& program, const std::string& name, int value) {
  if (!program.has_uniform(name)) return false;
  program.get_uniform(name)->set_int(value);
  return true;
}

bool set_float_uniform_if_present(IProgram& program, const std::string& name, float value) {
  if (!program.has_uniform(name)) return false;
  program.get_uniform(name)->set_float(value);
  return true;
}

bool set_vec2_if_present(IProgram& program, const std::string& name, float a, float b) {
  if (!program.has_uniform(name)) return false;
  program.get_uniform(name)->set_vec2(a, b);
  return true;
}

// Empty arrays are skipped: there is nothing to send.
bool set_vec3_array_if_present(IProgram& program, const std::string& name,
                               const std::vector<Float3>& values) {
  if (values.empty() || !program.has_uniform(name)) return false;
  program.get_uniform(name)->set_vec3_array(values);
  return true;
}

bool set_float_array_if_present(IProgram& program, const std::string& name,
                                const std::vector<float>& values) {
  if (values.empty() || !program.has_uniform(name)) return false;
  program.get_uniform(name)->set_float_array(values);
  return true;
}

bool set_int_array_if_present(IProgram& program, const std::string& name,
                              const std::vector<int>& values) {
  if (values.empty() || !program.has_uniform(name)) return false;
  program.get_uniform(name)->set_int_array(values);
  return true;
}

// Each uniform is checked and set on its own, so a program that has only one of them still gets
// that one.
void set_view_uniforms(IProgram& program, const double* view, const double* inverse_view) {
  if (program.has_uniform("ViewTransform")) {
    program.get_uniform("ViewTransform")->set_matrix4d(view);
  }
  if (program.has_uniform("CameraPosition")) {
    // In a row-major matrix for row vectors the translation is the last row, elements 12 to 14. An
    // inverse view whose last row is (1, 2, 3, 1) puts the camera at (1, 2, 3), narrowed to float.
    program.get_uniform("CameraPosition")
        ->set_vec3(static_cast<float>(inverse_view[12]), static_cast<float>(inverse_view[13]),
                   static_cast<float>(inverse_view[14]));
  }
}

}  // namespace tolvek
