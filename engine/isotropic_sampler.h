#pragma once
// A sampler object that reads a 2D texture with the texture's own filters
// and wrap but without anisotropic filtering. Bound on a second unit beside
// the texture's own, it lets one draw read the texture both ways: the
// anisotropic filter helps only where a texture is minified more along one
// axis than the other, and elsewhere may blur (llvmpipe's spreads every
// texel over its neighbours even when the texture is drawn 1:1).

#include <GL/glew.h>

#include "engine/gl_object_name.h"

namespace tolvek {

class IsotropicSampler {
 public:
  IsotropicSampler();
  IsotropicSampler(const IsotropicSampler&) = delete;
  IsotropicSampler& operator=(const IsotropicSampler&) = delete;

  // Binds the texture to GL_TEXTURE_2D of the unit and this sampler to the
  // unit, with the texture's filters, wrap and border colour as they are
  // now. Leaves unit 0 active.
  void bind(GLuint texture, int unit) const;
  // Gives the unit back to the sampling state of the textures bound there.
  // Reports a GL error instead of throwing, for the closing half of guards.
  static void unbind(int unit);

  GLuint get_gl_name() const { return name_.get(); }

 private:
  GlSamplerName name_;
};

// A texture read through an isotropic sampler on one unit for the guard's
// life; a texture name of 0 is left alone.
class IsotropicReading {
 public:
  IsotropicReading(const IsotropicSampler& sampler, GLuint texture, int unit);
  ~IsotropicReading();
  IsotropicReading(const IsotropicReading&) = delete;
  IsotropicReading& operator=(const IsotropicReading&) = delete;

 private:
  int unit_ = -1;
};

}  // namespace tolvek
