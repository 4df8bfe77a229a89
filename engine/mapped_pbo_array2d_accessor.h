#pragma once
// A read-back result: the mapped memory of a pack buffer seen as rows of
// four-channel pixels, bottom row first as GL reads them.

#include <cstdint>
#include <memory>

#include "core/array_accessor.h"
#include "engine/pbo.h"

namespace tolvek {

class mapped_pbo_array2d_accessor final : public I2dArrayAccessor {
 public:
  mapped_pbo_array2d_accessor(std::shared_ptr<I1dArrayAccessor> view, std::shared_ptr<PBO> buffer,
                              std::uint64_t width, std::uint64_t height, std::uint64_t row_pitch)
      : view_(std::move(view)),
        buffer_(std::move(buffer)),
        width_(width),
        height_(height),
        row_pitch_(row_pitch) {}
  // Unmapped first: the buffer must not go back to its pool, or be deleted,
  // while it is mapped.
  ~mapped_pbo_array2d_accessor() { view_.reset(); }
  mapped_pbo_array2d_accessor(const mapped_pbo_array2d_accessor&) = delete;
  mapped_pbo_array2d_accessor& operator=(const mapped_pbo_array2d_accessor&) = delete;

  PixelPointer get_data() const override { return view_->get_data(); }
  std::uint64_t get_width() const override { return width_; }
  std::uint64_t get_height() const override { return height_; }
  std::uint64_t get_row_pitch() const override { return row_pitch_; }
  int get_channel_layout() const override { return 2; }

 private:
  std::shared_ptr<I1dArrayAccessor> view_;
  std::shared_ptr<PBO> buffer_;
  std::uint64_t width_;
  std::uint64_t height_;
  std::uint64_t row_pitch_;
};

}  // namespace tolvek
