#include "plugin/deliverable/about_image.h"

#include <array>

#include "plugin/deliverable/build_variant.h"

namespace {

constexpr int kBytes = kAboutImageWidth * kAboutImageHeight * 4;

struct Palette {
  int top[3], bottom[3], line[3];
};

// A bent lattice over a vertical gradient: the effect's own motif. Computed
// by the compiler, so the pixels are constant data of the library.
constexpr std::array<std::uint8_t, kBytes> paint(Palette p) {
  std::array<std::uint8_t, kBytes> px{};
  for (int y = 0; y < kAboutImageHeight; ++y) {
    for (int x = 0; x < kAboutImageWidth; ++x) {
      const int i = (y * kAboutImageWidth + x) * 4;
      // Bulge of the lattice: a parabola across the width, up to 8 pixels.
      const int bulge = 8 * 4 * x * (kAboutImageWidth - x) / (kAboutImageWidth * kAboutImageWidth);
      const bool column_line = ((x + bulge / 2) % 25) == 0;
      const bool row_line = ((y + bulge) % 12) == 0;
      for (int c = 0; c < 3; ++c) {
        const int base = p.top[c] + (p.bottom[c] - p.top[c]) * y / (kAboutImageHeight - 1);
        const int value = (column_line || row_line) ? (base + p.line[c]) / 2 + 40 : base;
        px[i + c] = static_cast<std::uint8_t>(value > 255 ? 255 : value);
      }
      px[i + 3] = 255;
    }
  }
  return px;
}

constexpr Palette palette_for(BuildVariant v) {
  return v == BuildVariant::Kalivrant ? Palette{{60, 24, 8}, {150, 70, 20}, {255, 200, 120}}
                                      : Palette{{8, 24, 60}, {20, 90, 130}, {150, 220, 255}};
}

constexpr std::array<std::uint8_t, kBytes> about_pixels = paint(palette_for(kBuildVariant));

const AboutImage about_image{kAboutImageWidth, kAboutImageHeight, 4, about_pixels.data()};

}  // namespace

const AboutImage& make_about_image() { return about_image; }
