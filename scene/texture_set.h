#pragma once
// The textures one render pass samples: the layer, its back face and the
// environment, with how strongly and in which way the environment reflects.

#include <memory>

#include "engine/isotropic_sampler.h"
#include "engine/texture_object_interface.h"

namespace tolvek {

class TexturingProgram;

class TextureSet {
 public:
  TextureSet() = default;
  // Without an isotropic sampler the layer's isotropic reading is its own,
  // anisotropic one.
  TextureSet(std::shared_ptr<ITextureObject> colour, std::shared_ptr<ITextureObject> back_face,
             std::shared_ptr<ITextureObject> environment, float reflectivity, int environment_mode,
             std::shared_ptr<const IsotropicSampler> isotropic = nullptr);
  virtual ~TextureSet() = default;
  TextureSet(const TextureSet&) = default;
  TextureSet& operator=(const TextureSet&) = default;

  // Colour on unit 0, back face on unit 1; the environment sampler in use on
  // unit 2 and the other one on unit 8 with no texture, so that both
  // samplers always point at distinct units of their own type. For a
  // program that reads the layer without anisotropy too, the colour again
  // on unit 9 through the isotropic sampler.
  void apply(TexturingProgram& program) const;
  // Takes the isotropic sampler off unit 9 again; the textures stay bound.
  // Does not throw, so that it may run while a failed draw unwinds.
  void release() const;

 private:
  std::shared_ptr<ITextureObject> colour_;
  std::shared_ptr<ITextureObject> back_face_;
  // A cube map when the mode is non-zero.
  std::shared_ptr<ITextureObject> environment_;
  float reflectivity_ = 0.0f;
  // 0 spherical, non-zero cubic.
  int environment_mode_ = 0;
  std::shared_ptr<const IsotropicSampler> isotropic_;
};

}  // namespace tolvek
