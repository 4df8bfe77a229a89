#pragma once
// A pixel view over a block of values the program owns (the control net and
// the basis tables), so the engine uploads them like any other image. The
// view copies nothing: the memory must outlive it and keep its place.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/array_accessor.h"

namespace tolvek {

// Channel-layout indices of a pixel view.
constexpr int kOneChannel = 0;
constexpr int kThreeChannels = 1;
constexpr int kFourChannels = 2;

// Final, so that the shared pointer's deleter, which deletes this type,
// is the only way the object goes.
template <typename T>
class HostBuffer2dArrayAccessor final : public I2dArrayAccessor {
 public:
  HostBuffer2dArrayAccessor(T* data, std::uint64_t width, std::uint64_t height,
                            std::uint64_t row_pitch, int channel_layout)
      : data_(data),
        width_(width),
        height_(height),
        row_pitch_(row_pitch),
        channel_layout_(channel_layout) {}

  PixelPointer get_data() const override { return PixelPointer{data_}; }
  std::uint64_t get_width() const override { return width_; }
  std::uint64_t get_height() const override { return height_; }
  std::uint64_t get_row_pitch() const override { return row_pitch_; }
  int get_channel_layout() const override { return channel_layout_; }

 private:
  T* data_;
  std::uint64_t width_;
  std::uint64_t height_;
  std::uint64_t row_pitch_;
  std::int32_t channel_layout_;
};

// A one-channel view of width × height floats, rows row_pitch bytes apart.
// Throws std::invalid_argument when the vector cannot hold the rows the view
// describes (an empty vector never can), so an upload never reads past it.
// The vector must not be resized while the view lives.
std::shared_ptr<HostBuffer2dArrayAccessor<float>> make_float_accessor(std::vector<float>& values,
                                                                      std::uint64_t width,
                                                                      std::uint64_t height,
                                                                      std::uint64_t row_pitch);

}  // namespace tolvek
