/*
 * Gives a texture a second, non-anisotropic way of being read. The sampler object is created with
 * maximum anisotropy 1.0, and each bind copies into it the texture's current filters, wrap modes
 * and border colour. IsotropicReading ties one bind to a scope and undoes it through the
 * non-throwing unbind.
 */
#include "engine/isotropic_sampler.h"

#include "engine/check_gl.h"

namespace tolvek {

IsotropicSampler::IsotropicSampler() {
  glSamplerParameterf(name_.get(), GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
  TOLVEK_CHECK_GL();
}

void IsotropicSampler::bind(GLuint texture, int unit) const {
  glActiveTexture(GL_TEXTURE0 + unit);
  TOLVEK_CHECK_GL();
  glBindTexture(GL_TEXTURE_2D, texture);
  TOLVEK_CHECK_GL();
  // A sampler bound to a unit overrides every parameter of the texture there, so these are copied
  // to keep everything except anisotropy as the texture has it.
  for (const GLenum parameter :
       {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    TOLVEK_CHECK_GL();
    glSamplerParameteri(name_.get(), parameter, value);
    TOLVEK_CHECK_GL();
  }
  GLfloat border[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  TOLVEK_CHECK_GL();
  glSamplerParameterfv(name_.get(), GL_TEXTURE_BORDER_COLOR, border);
  TOLVEK_CHECK_GL();
  glBindSampler(static_cast<GLuint>(unit), name_.get());
  TOLVEK_CHECK_GL();
  glActiveTexture(GL_TEXTURE0);
  TOLVEK_CHECK_GL();
}

void IsotropicSampler::unbind(int unit) {
  glBindSampler(static_cast<GLuint>(unit), 0);
  TOLVEK_CHECK_GL_NOTHROW();
}

IsotropicReading::IsotropicReading(const IsotropicSampler& sampler, GLuint texture, int unit) {
  if (texture == 0) return;
  sampler.bind(texture, unit);
  unit_ = unit;
}

IsotropicReading::~IsotropicReading() {
  if (unit_ >= 0) IsotropicSampler::unbind(unit_);
}

}  // namespace tolvek
