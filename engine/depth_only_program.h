#pragma once

#include "engine/texturing_program.h"

namespace tolvek {

// Writes the deformed eye depth scaled by "FocusDistance" as a grey level:
// the shadow maps and the depth render.
class DepthOnlyProgram : public TexturingProgram {
 public:
  explicit DepthOnlyProgram(int bit_depth);
};

}  // namespace tolvek
