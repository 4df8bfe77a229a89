#pragma once
// The accumulation-buffer jitter patterns of the OpenGL Programming Guide:
// sub-pixel offsets (x, y in pixels, each within −0.5..0.5) spread evenly
// over a pixel, in tables of 2, 3, 4, 8, 15, 24 and 66 entries.

#include <cstddef>

namespace tolvek {

struct JitterOffset {
  float x;
  float y;
};

struct JitterTable {
  const JitterOffset* offsets;
  std::size_t size;
};

// The smallest table with at least `count` entries (the 2-entry table for
// 0 to 2); counts above 66 get the 66-entry table, of which callers take at
// most 66.
JitterTable jitter_table_for(unsigned count);

}  // namespace tolvek
