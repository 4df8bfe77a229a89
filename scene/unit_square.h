#pragma once

namespace tolvek {

// Draws the square [0,1]² over the whole viewport, leaving the model-view
// matrix as it found it: the way a pass runs its fragment program once per
// target texel.
void draw_unit_square();

}  // namespace tolvek
