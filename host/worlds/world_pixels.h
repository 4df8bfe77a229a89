#pragma once
// Reading and writing any host world's pixels as four floats (alpha, red,
// green, blue; 0 to 1 in the integer depths), so that one copy and one blur
// serve 8-bit, 16-bit and float worlds alike.
#include <array>

#include "sdk/pf_world.h"

namespace fxhost {

using FloatPixel = std::array<float, 4>;

// 8, 16 or 32 (float channels): the pixel format when the world names one,
// else the deep flag.
int world_depth(const PF_EffectWorld& world);
// Bytes per channel of that depth.
int channel_bytes(int depth);

FloatPixel read_pixel(const PF_EffectWorld& world, int depth, A_long x, A_long y);
// Integer depths round to the nearest level and clamp.
void write_pixel(PF_EffectWorld& world, int depth, A_long x, A_long y, const FloatPixel& p);

}  // namespace fxhost
