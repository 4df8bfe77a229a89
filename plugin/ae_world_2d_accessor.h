#pragma once
// A view of a world the effect makes itself through the host's AEGP World
// suite, and the blurred copy of a layer made in one.
#include <cstdint>
#include <memory>

#include "core/array_accessor.h"
#include "sdk/aegp_basic.h"
#include "sdk/pf_effect.h"

namespace tolvek {

class AeWorld2dAccessor : public I2dArrayAccessor {
 public:
  AeWorld2dAccessor() = default;
  AeWorld2dAccessor(PixelPointer data, std::int32_t width, std::int32_t height,
                    std::uint64_t row_bytes)
      : data_(data), width_(width), height_(height), row_bytes_(row_bytes) {}

  PixelPointer get_data() const override { return data_; }
  std::uint64_t get_width() const override { return static_cast<std::uint64_t>(width_); }
  std::uint64_t get_height() const override { return static_cast<std::uint64_t>(height_); }
  std::uint64_t get_row_pitch() const override { return row_bytes_; }
  int get_channel_layout() const override { return 2; }  // four channels
  virtual ~AeWorld2dAccessor() = default;

 private:
  PixelPointer data_{static_cast<unsigned char*>(nullptr)};
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::uint64_t row_bytes_ = 0;
};

// Disposes the host world a view shows when its last holder lets go. It
// reaches the host's suites through the broker it keeps, since no command's
// in-data may be at hand by then.
class AEWorldDeleter {
 public:
  AEWorldDeleter(const SPBasicSuite* broker, AEGP_WorldH world) : broker_(broker), world_(world) {}
  void operator()(AeWorld2dAccessor* view) const noexcept;

 private:
  const SPBasicSuite* broker_;
  AEGP_WorldH world_;
};

// A copy of the layer world in a new world of its size and depth, blurred
// by the host's fast blur with a radius of the blur amount in full-resolution
// pixels (times the horizontal downsample factor). The new world lives as
// long as the view. Host errors are thrown as PFErrException, a suite that
// cannot be had as the plain code 516.
std::shared_ptr<AeWorld2dAccessor> make_blurred_layer_accessor(std::int32_t plugin_id,
                                                               const PF_InData* in_data,
                                                               PF_EffectWorld* layer,
                                                               double blur_amount);

}  // namespace tolvek
