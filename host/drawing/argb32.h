#pragma once
// Cairo keeps a pixel as one native-endian word, alpha in the top byte and
// the colours premultiplied by it; the host's pictures have straight alpha.
#include <array>
#include <cstdint>

namespace fxhost {

std::uint32_t premultiplied_argb32(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                   std::uint8_t alpha);
// Red, green, blue, alpha; a pixel without alpha has no colour either.
std::array<std::uint8_t, 4> straight_rgba(std::uint32_t argb32);

}  // namespace fxhost
