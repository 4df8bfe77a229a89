/*
 * Binds a pass's layer, back face and environment to the fixed units and sets the reflection
 * uniforms; release undoes the one binding apply makes outside the program, the isotropic sampler
 * on unit 9, and belongs after the draw.
 */
#include "scene/texture_set.h"

#include <GL/glew.h>

#include "engine/program.h"
#include "engine/texturing_program.h"
#include "scene/texture_units.h"

namespace tolvek {
namespace {

void set_environment_values(TexturingProgram& program, float reflectivity, int mode) {
  if (program.has_uniform("Reflectivity"))
    program.get_uniform("Reflectivity")->set_float(reflectivity);
  if (program.has_uniform("EnvMapMode")) program.get_uniform("EnvMapMode")->set_int(mode);
}

}  // namespace

TextureSet::TextureSet(std::shared_ptr<ITextureObject> colour,
                       std::shared_ptr<ITextureObject> back_face,
                       std::shared_ptr<ITextureObject> environment, float reflectivity,
                       int environment_mode, std::shared_ptr<const IsotropicSampler> isotropic)
    : colour_(std::move(colour)),
      back_face_(std::move(back_face)),
      environment_(std::move(environment)),
      reflectivity_(reflectivity),
      environment_mode_(environment_mode),
      isotropic_(std::move(isotropic)) {}

void TextureSet::apply(TexturingProgram& program) const {
  // Without a colour texture neither ColorSampler nor IsotropicColorSampler is set.
  if (colour_) {
    program.bind_texture(GL_TEXTURE_2D, "ColorSampler", colour_->get_gl_name(), kColourUnit);
    if (program.has_uniform("IsotropicColorSampler")) {
      // Starts at the colour unit and moves to unit 9 only once the isotropic sampler is bound
      // there.
      int unit = kColourUnit;
      if (isotropic_) {
        isotropic_->bind(colour_->get_gl_name(), kIsotropicColourUnit);
        unit = kIsotropicColourUnit;
      }
      program.get_uniform("IsotropicColorSampler")->set_int(unit);
    }
  }
  if (back_face_) {
    program.bind_texture(GL_TEXTURE_2D, "BackFaceColorSampler", back_face_->get_gl_name(),
                         kBackFaceUnit);
  }
  // No environment: both samplers still get distinct units with texture 0, and reflectivity and
  // mode drop to 0 whatever is stored.
  if (!environment_) {
    program.bind_texture(GL_TEXTURE_2D, "EnvSampler", 0, kEnvironmentUnit);
    program.bind_texture(GL_TEXTURE_CUBE_MAP, "EnvCubeSampler", 0, kUnusedEnvironmentUnit);
    set_environment_values(program, 0.0f, 0);
    return;
  }
  // A non-zero mode swaps roles: the cube sampler takes the environment unit and the 2D sampler
  // the spare one.
  if (environment_mode_ != 0) {
    program.bind_texture(GL_TEXTURE_2D, "EnvSampler", 0, kUnusedEnvironmentUnit);
    program.bind_texture(GL_TEXTURE_CUBE_MAP, "EnvCubeSampler", environment_->get_gl_name(),
                         kEnvironmentUnit);
  } else {
    program.bind_texture(GL_TEXTURE_2D, "EnvSampler", environment_->get_gl_name(),
                         kEnvironmentUnit);
    program.bind_texture(GL_TEXTURE_CUBE_MAP, "EnvCubeSampler", 0, kUnusedEnvironmentUnit);
  }
  set_environment_values(program, reflectivity_, environment_mode_);
}

void TextureSet::release() const {
  // Apply's condition without its has_uniform check, so unit 9 is unbound whatever program apply
  // saw.
  if (colour_ && isotropic_) IsotropicSampler::unbind(kIsotropicColourUnit);
}

}  // namespace tolvek
