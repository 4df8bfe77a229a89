#pragma once
// A picture as the host hands it in and out: 8-bit red, green, blue and
// alpha a pixel, straight alpha, rows packed top to bottom.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fxhost {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  const std::uint8_t* at(int x, int y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

}  // namespace fxhost
