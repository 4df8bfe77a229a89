#pragma once
// The six programs of dual depth peeling: the depth initialisation of the
// surface and of the deformation box, the peel of each (shaded as the lit
// program shades), the blend of a pass's back layer and the final
// composition of the front and back accumulations.

#include <string>

#include "engine/texturing_program.h"

namespace tolvek {

std::string make_peel_vertex_source(int bit_depth, bool projective);
// The lit program's fragment text without its main: provides shade_fragment.
std::string make_peel_fragment_source(int bit_depth, bool displacement, bool projective,
                                      int shader_type);

class DualPeelingInitProgram : public TexturingProgram {
 public:
  // The surface's depth range: min and max depth by MAX blending.
  DualPeelingInitProgram(int bit_depth, bool projective);
  // The deformation box's.
  explicit DualPeelingInitProgram(int bit_depth);
};

class DualPeelingPeelProgram : public TexturingProgram {
 public:
  DualPeelingPeelProgram(int bit_depth, bool displacement, bool projective, int shader_type);
  // The deformation box's, flat white.
  explicit DualPeelingPeelProgram(int bit_depth);
};

class DualPeelingBlendProgram : public TexturingProgram {
 public:
  DualPeelingBlendProgram();
};

class DualPeelingFinalProgram : public TexturingProgram {
 public:
  explicit DualPeelingFinalProgram(int bit_depth);
};

}  // namespace tolvek
