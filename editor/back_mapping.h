#pragma once
// How a window point is taken back into the layer's plane: a drag moves
// what it grabbed by the difference of two such points, in the units and
// the space of what it moves.

namespace tolvek {

enum class BackMapping {
  kGridUnits,   // the layer's own space, in grid units: points and tangents
  kLayerUnits,  // the layer's own space, in pixels: the transform's anchor
  kWorldUnits,  // the composition's space, in pixels: the transform's position
};

}  // namespace tolvek
