/*
 * Checks, using only divisions, that a float vector covers the view's rows, then wraps the
 * vector's data pointer without copying it.
 */
#include "surface/host_buffer_2d_array_accessor.h"

#include <stdexcept>

namespace tolvek {

namespace {

// Whether (height - 1) rows of row_pitch bytes and one row of width floats
// fit into bytes, without overflowing on absurd sizes.
bool fits(std::uint64_t bytes, std::uint64_t width, std::uint64_t height, std::uint64_t row_pitch) {
  if (width == 0 || height == 0) return true;
  if (width > bytes / sizeof(float)) return false;
  // This cannot wrap below zero, because the line above ensures width × 4 ≤ bytes.
  const std::uint64_t last_row_start_limit = bytes - width * sizeof(float);
  // The last row may start at most bytes − width × 4. For 40 bytes, width 2 and height 3 the limit
  // is 32, so row_pitch may be up to 16.
  return height == 1 || row_pitch <= last_row_start_limit / (height - 1);
}

}  // namespace

std::shared_ptr<HostBuffer2dArrayAccessor<float>> make_float_accessor(std::vector<float>& values,
                                                                      std::uint64_t width,
                                                                      std::uint64_t height,
                                                                      std::uint64_t row_pitch) {
  // An empty vector is refused even for a zero-sized view, which fits alone would accept.
  if (values.empty() || !fits(values.size() * sizeof(float), width, height, row_pitch))
    throw std::invalid_argument("pixel view larger than its buffer");
  return std::make_shared<HostBuffer2dArrayAccessor<float>>(values.data(), width, height, row_pitch,
                                                            kOneChannel);
}

}  // namespace tolvek
