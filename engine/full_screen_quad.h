#pragma once

namespace tolvek {

// A quad over the whole viewport (-1..1 with identity matrices), texture
// coordinates 0..1 with (0, 0) at the bottom left; the passes that copy or
// combine whole textures draw it.
void draw_full_screen_quad();

}  // namespace tolvek
