#pragma once
// Copies rows of pixels between two pitches; run in parallel over disjoint
// row ranges, so it touches memory only, never GL.

#include <tbb/blocked_range.h>

#include <cstddef>
#include <cstring>

namespace tolvek {

template <class SourceElement, class DestinationElement>
struct CopyKernel {
  const SourceElement* source;
  std::size_t source_pitch;  // bytes
  DestinationElement* destination;
  std::size_t destination_pitch;  // bytes
  std::size_t elements_per_row;

  void operator()(const tbb::blocked_range<std::size_t>& rows) const {
    if (elements_per_row == 0) return;
    const auto* from = reinterpret_cast<const unsigned char*>(source);
    auto* to = reinterpret_cast<unsigned char*>(destination);
    for (std::size_t row = rows.begin(); row != rows.end(); ++row) {
      std::memcpy(to + row * destination_pitch, from + row * source_pitch,
                  elements_per_row * sizeof(SourceElement));
    }
  }
};

}  // namespace tolvek
