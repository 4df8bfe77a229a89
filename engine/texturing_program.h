#pragma once

#include <string>

#include "engine/glsl_program.h"

namespace tolvek {

class TexturingProgram : public GLSLProgram {
 public:
  using GLSLProgram::GLSLProgram;

  // Binds the texture on the unit and points the sampler at it when the
  // program uses the sampler; leaves unit 0 active.
  virtual void bind_texture(unsigned int target, const std::string& sampler, unsigned int texture,
                            int unit);
};

}  // namespace tolvek
