#pragma once

#include "engine/texturing_program.h"

namespace tolvek {

// Draws "tex_src" through the texture coordinates. With output conversion
// the texel is read as host pixels of the bit depth, un-premultiplied and
// written back in the host's order; nearly transparent texels become
// transparent black.
class CopyProgram : public TexturingProgram {
 public:
  CopyProgram(bool output_conversion, int bit_depth);

  void bind_source(unsigned int texture);
};

}  // namespace tolvek
