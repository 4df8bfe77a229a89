#pragma once
// TIFF files written by libtiff whose strips (or tiles) are bytes given as
// they are, not encoded by libtiff: strips too short for their rows, or
// JPEG pictures made apart.
#include <cstdint>
#include <functional>
#include <string>

struct RawStrips {
  std::uint32_t width = 16, height = 16;
  std::uint16_t samples = 1;  // of 8 bits: RGB for 3, grey for 1
  std::uint16_t compression = 1;
  std::uint32_t rows = 16;  // a strip
  std::uint32_t tile = 0;   // the side of square tiles, else 0 for strips
};

// Writes the TIFF to `path`, each strip's (or tile's) bytes as `strip`
// gives them, and gives the path; throws when it cannot.
std::string raw_strips_tiff(const std::string& path, const RawStrips& layout,
                            const std::function<std::string(std::uint32_t strip)>& strip);
