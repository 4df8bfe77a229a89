/*
 * Binds a texture for a draw on a chosen unit and, through the program's uniform lookup, sets the
 * named sampler to that unit's index.
 */
#include "engine/texturing_program.h"

#include <GL/glew.h>

#include "engine/check_gl.h"

namespace tolvek {

void TexturingProgram::bind_texture(unsigned int target, const std::string& sampler,
                                    unsigned int texture, int unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  TOLVEK_CHECK_GL();
  glBindTexture(target, texture);
  TOLVEK_CHECK_GL();
  if (has_uniform(sampler)) get_uniform(sampler)->set_int(unit);
  glActiveTexture(GL_TEXTURE0);
  TOLVEK_CHECK_GL();
}

}  // namespace tolvek
