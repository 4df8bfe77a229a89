#include "engine/program_uniforms.h"

#include "engine/program.h"

namespace tolvek {

void set_int_uniform_if_present(IProgram& program, const std::string& name, int value) {
  if (program.has_uniform(name)) program.get_uniform(name)->set_int(value);
}

void set_view_uniforms(IProgram& program, const double* view, const double* inverse_view) {
  if (program.has_uniform("ViewTransform")) {
    program.get_uniform("ViewTransform")->set_matrix4d(view);
  }
  if (program.has_uniform("CameraPosition")) {
    program.get_uniform("CameraPosition")
        ->set_vec3(static_cast<float>(inverse_view[12]), static_cast<float>(inverse_view[13]),
                   static_cast<float>(inverse_view[14]));
  }
}

}  // namespace tolvek
