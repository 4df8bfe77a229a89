#pragma once
#include <cstdint>

// The picture of the about control: 300 x 60 pixels, four 8-bit channels per
// pixel, row by row, alpha 255 everywhere.
struct AboutImage {
  std::int32_t width;
  std::int32_t height;
  std::int32_t channels;
  const std::uint8_t* pixels;
};

constexpr std::int32_t kAboutImageWidth = 300;
constexpr std::int32_t kAboutImageHeight = 60;

// The deliverable's picture; built when the library is loaded, never freed.
const AboutImage& make_about_image();
