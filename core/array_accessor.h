#pragma once
// Views of pixel and buffer memory in one of the three channel depths. The
// views are always owned by shared pointers of their concrete type, so the
// interfaces keep their destructors protected rather than virtual.

#include <cstdint>
#include <variant>

namespace tolvek {

// The alternative's index is the bit-depth index: 8-bit, 16-bit, float.
using PixelPointer = std::variant<unsigned char*, unsigned short*, float*>;

class I1dArrayAccessor {
 public:
  virtual PixelPointer get_data() const = 0;
  virtual std::uint64_t get_size() const = 0;

 protected:
  ~I1dArrayAccessor() = default;
};

class I2dArrayAccessor {
 public:
  virtual PixelPointer get_data() const = 0;
  virtual std::uint64_t get_width() const = 0;
  virtual std::uint64_t get_height() const = 0;
  virtual std::uint64_t get_row_pitch() const = 0;
  virtual int get_channel_layout() const = 0;

 protected:
  ~I2dArrayAccessor() = default;
};

}  // namespace tolvek
