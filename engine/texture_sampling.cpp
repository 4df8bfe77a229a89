/*
 * Maps the engine's integer filter and wrap modes to GL texture parameters on the texture bound to
 * GL_TEXTURE_2D.
 */
#include "engine/texture_sampling.h"

#include <string>

#include "engine/check_gl.h"
#include "engine/gl_engine_error.h"

namespace tolvek {

GLenum to_gl_wrap_mode(int wrap_mode) {
  switch (wrap_mode) {
    case 0:
      return GL_CLAMP_TO_BORDER;
    case 1:
      return GL_CLAMP_TO_EDGE;
    case 2:
      return GL_REPEAT;
    default:
      // Any other value, negative ones included, throws instead of leaving the wrap unset.
      throw make_gl_format_error("texture_object", 27,
                                 "Unknown wrap mode: " + std::to_string(wrap_mode));
  }
}

void set_filter_and_wrap(int filter_mode, int wrap_mode) {
  if (filter_mode == 0) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    TOLVEK_CHECK_GL();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    TOLVEK_CHECK_GL();
  } else {
    // Modes 1 and 2 set only the minifying filter, so the magnifying filter keeps whatever the
    // texture had, GL's default being linear; any other nonzero mode sets no filter yet still gets
    // anisotropy.
    if (filter_mode == 2) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      TOLVEK_CHECK_GL();
    } else if (filter_mode == 1) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      TOLVEK_CHECK_GL();
    }
    GLfloat max_anisotropy = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &max_anisotropy);
    TOLVEK_CHECK_GL();
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, max_anisotropy);
    TOLVEK_CHECK_GL();
  }
  const GLenum wrap = to_gl_wrap_mode(wrap_mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
  TOLVEK_CHECK_GL();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
  TOLVEK_CHECK_GL();
}

}  // namespace tolvek
