#pragma once
// The pixels of a frame drawn for real, as the tests check them: colours,
// the output's precision at each host bit depth (0 8-bit, 1 16-bit, 2
// float), a pixel named in a failure, and the layers several frames draw.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

namespace tolvek::test {

using Rgba = std::array<float, 4>;

// The host's white per bit depth: 8-bit 255, 16-bit 32768, float 1.
inline double host_white(int bit_depth) {
  return bit_depth == 0 ? 255.0 : bit_depth == 1 ? 32768.0 : 1.0;
}

// One least significant bit of the output, or 1e-3 for float.
inline double tolerance_of(int bit_depth) {
  return bit_depth == 2 ? 1e-3 : 1.0 / host_white(bit_depth) + 1e-6;
}

inline const char* bit_depth_name(int bit_depth) {
  return bit_depth == 0 ? "8bit" : bit_depth == 1 ? "16bit" : "float";
}

// A pixel (x, y) of the frame, and its name in a failure.
using Pixel = std::pair<int, int>;
inline std::string at(const Pixel& p) {
  return std::to_string(p.first) + ", " + std::to_string(p.second);
}

// Each channel within `lsb` least significant bits of the output (float:
// 1e-3 whatever `lsb`): host depths round once more on the way out than the
// texel did on the way in. `where` names the place in a failure.
inline void expect_near(int bit_depth, const Rgba& actual, const Rgba& expected,
                        const std::string& where, double lsb = 1.0) {
  const double tolerance = tolerance_of(bit_depth) * (bit_depth == 2 ? 1.0 : lsb);
  for (int c = 0; c < 4; ++c)
    EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << c << " at " << where;
}
inline void expect_near(int bit_depth, const Rgba& actual, const Rgba& expected, const Pixel& pixel,
                        double lsb = 1.0) {
  expect_near(bit_depth, actual, expected, at(pixel), lsb);
}

// Every pixel of a layer up to 48 x 36 its own colour, the channels varying
// with x and y at different rates, so that a moved or mirrored picture
// shows.
inline Rgba own_colours(int x, int y) {
  return {static_cast<float>(((x * 7 + y * 3) % 16) / 15.0), static_cast<float>(x / 47.0),
          static_cast<float>(y / 35.0), 1.0f};
}

// Gradients gentle enough that the source's anisotropic filter, which
// averages neighbours symmetrically, leaves interior texels as they are.
inline Rgba gentle_gradient(int x, int y) {
  return {static_cast<float>(0.2 + 0.01 * x), static_cast<float>(0.7 - 0.012 * y),
          static_cast<float>(0.3 + 0.005 * (x + y)), 1.0f};
}

}  // namespace tolvek::test
