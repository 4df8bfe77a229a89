#pragma once
// Programs that rewrite parameter-space triangles into a feedback buffer,
// each vertex captured as "out_texcoord" = (u, v, tag). The tag's sign tells
// the front (+) from the back (-); for side walls its magnitude names the
// border (3 west, 4 east, 5 north, 6 south) or a cut edge (1).

#include "engine/glsl_program.h"

namespace tolvek {

// Copies each triangle, tagged 1 (front).
class CopyTopologyProgram : public GLSLProgram {
 public:
  CopyTopologyProgram();
};

// Emits each triangle with reversed winding and negated tags (back side).
class ReverseVertexOrderProgram : public GLSLProgram {
 public:
  ReverseVertexOrderProgram();
};

// Emits a side-wall strip of four vertices for every triangle edge on a
// border of the unit square or cut through the interior (both ends tagged
// 2).
class ExtrudeProgram : public GLSLProgram {
 public:
  ExtrudeProgram();
};

}  // namespace tolvek
