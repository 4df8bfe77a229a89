/*
 * Saves the texture's maximum anisotropy and forces it to 1 while the guard lives. On destruction
 * it writes the saved value back, rebinding the texture to unit 0 each time.
 */
#include "engine/explicit_lod_sampling_guard.h"

#include "engine/check_gl.h"

namespace tolvek {

ExplicitLodSamplingGuard::ExplicitLodSamplingGuard(GLuint texture) : texture_(texture) {
  if (texture_ == 0) return;
  glActiveTexture(GL_TEXTURE0);
  TOLVEK_CHECK_GL();
  glBindTexture(GL_TEXTURE_2D, texture_);
  TOLVEK_CHECK_GL();
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &saved_anisotropy_);
  TOLVEK_CHECK_GL();
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
  TOLVEK_CHECK_GL();
}

ExplicitLodSamplingGuard::~ExplicitLodSamplingGuard() {
  if (texture_ == 0) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, saved_anisotropy_);
  // Uses the no-throw check because a destructor may run during unwinding.
  TOLVEK_CHECK_GL_NOTHROW();
}

}  // namespace tolvek
