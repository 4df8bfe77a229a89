#pragma once
// A view of a layer world the host lends the effect (a checkout): its pixels
// in the world's own channel depth, four channels (alpha, red, green, blue).
// It must not outlive the checkout.
#include "core/array_accessor.h"
#include "sdk/pf_effect.h"

namespace tolvek {

class AePixelData2dAccessor : public I2dArrayAccessor {
 public:
  AePixelData2dAccessor(const PF_InData* in_data, PF_EffectWorld* world)
      : in_data_(in_data), world_(world) {}

  // The host's pixel callbacks tell the depth: a world that has 16-bit (or
  // else 8-bit) pixels answers with them; a world with neither is float.
  PixelPointer get_data() const override;
  std::uint64_t get_width() const override { return static_cast<std::uint64_t>(world_->width); }
  std::uint64_t get_height() const override { return static_cast<std::uint64_t>(world_->height); }
  std::uint64_t get_row_pitch() const override {
    return static_cast<std::uint64_t>(world_->rowbytes);
  }
  int get_channel_layout() const override { return kFourChannels; }
  virtual ~AePixelData2dAccessor() = default;

  static constexpr int kFourChannels = 2;

 private:
  const PF_InData* in_data_;
  PF_EffectWorld* world_;
};

// 0 8-bit, 1 16-bit, 2 float.
inline int get_pixel_depth_kind(const PixelPointer& data) { return static_cast<int>(data.index()); }

}  // namespace tolvek
