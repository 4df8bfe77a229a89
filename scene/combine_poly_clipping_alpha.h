#pragma once
// Renders the height map every tessellation pass samples: the displacement
// layer's colour (opaque black without one) with its alpha multiplied by
// the source layer's alpha, so the height map always carries the layer's
// alpha contour. Both layers are read without anisotropy: the source is
// drawn 1:1, where an anisotropic filter could only blur it.

#include <array>
#include <memory>

#include "engine/isotropic_sampler.h"
#include "engine/texturing_program.h"

namespace tolvek {

class ITextureObject;
class RenderTarget;

class CombinePolyClippingAlphaProgramImpl : public TexturingProgram {
 public:
  // Reads host pixels of the bit-depth index.
  explicit CombinePolyClippingAlphaProgramImpl(int bit_depth);
};

class CombinePolyClippingAlpha {
 public:
  CombinePolyClippingAlpha();
  virtual ~CombinePolyClippingAlpha() = default;
  CombinePolyClippingAlpha(const CombinePolyClippingAlpha&) = delete;
  CombinePolyClippingAlpha& operator=(const CombinePolyClippingAlpha&) = delete;

  // The displacement texture may be null. Leaves the height-map target
  // bound, the source on unit 0 and the displacement on unit 1, both units
  // with their textures' own sampling state again; matrices, attributes and
  // the current program are restored.
  void run(ITextureObject& source, const std::shared_ptr<ITextureObject>& displacement,
           RenderTarget& height_map);

 private:
  std::array<std::unique_ptr<CombinePolyClippingAlphaProgramImpl>, 3> programs_;
  // The source's and the displacement's.
  std::array<IsotropicSampler, 2> samplers_;
};

}  // namespace tolvek
