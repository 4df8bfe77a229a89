#pragma once
// The header every shader that touches host pixels starts with. Host pixels
// are alpha, red, green, blue; the header's macros reorder and scale a texel
// to straight red, green, blue, alpha on the way in and back on the way out,
// per bit-depth index (0: 8 bit, 1: 16 bit, 2: float).

#include <string>

namespace tolvek {

std::string make_shader_header(int bit_depth);

std::string prepend_shader_header(const std::string& text, int bit_depth);

}  // namespace tolvek
