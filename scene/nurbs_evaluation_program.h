#pragma once
// Evaluates the bicubic surface and its two partial derivatives at every
// texel of an (n + 1)² target from the control-net and basis textures.

#include "engine/texturing_program.h"

namespace tolvek {

class NurbsEvaluationProgram : public TexturingProgram {
 public:
  // A net of ns × nt points.
  NurbsEvaluationProgram(int ns, int nt);
};

}  // namespace tolvek
