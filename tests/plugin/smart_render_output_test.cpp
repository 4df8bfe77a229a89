// The info panel's two lines and the part of the frame an output shows.
#include "plugin/smart_render_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InfoLines, TrianglesInThousandsWithTwoDecimalsAndTheCompletedPasses) {
  const struct {
    std::uint32_t triangles;
    int iterations;
    const char* line1;
    const char* line2;
  } cases[] = {
      {250, 3, "0.25 K triangles", "3 completed iterations"},
      {120, 0, "0.12 K triangles", "0 completed iterations"},
      {0, 1, "0.00 K triangles", "1 completed iterations"},
      {1234567, 12, "1234.57 K triangles", "12 completed iterations"},
  };
  for (const auto& c : cases) {
    const auto [line1, line2] = tolvek::format_info_lines(c.triangles, c.iterations);
    EXPECT_EQ(line1, c.line1);
    EXPECT_EQ(line2, c.line2);
  }
}

TEST(FrameWindow, ARequestSmallerThanTheFrameIsAWindowAtItsCorner) {
  const PF_Rect frame{-10, -5, 90, 55};  // 100 × 60, the layer inside it
  const struct {
    const char* name;
    PF_Rect request;
    int width, height;
    tolvek::FrameWindow expected;
  } cases[] = {
      {"whole frame", {-10, -5, 90, 55}, 100, 60, {0, 0, 100, 60, 100, 60}},
      {"inside", {20, 10, 44, 26}, 24, 16, {30, 15, 24, 16, 100, 60}},
      {"over the frame's corner", {-30, -20, 20, 10}, 30, 15, {0, 0, 30, 15, 100, 60}},
  };
  for (const auto& c : cases) {
    const tolvek::FrameWindow w = tolvek::make_frame_window(frame, c.request, c.width, c.height);
    EXPECT_EQ(w.x, c.expected.x) << c.name;
    EXPECT_EQ(w.y, c.expected.y) << c.name;
    EXPECT_EQ(w.width, c.expected.width) << c.name;
    EXPECT_EQ(w.height, c.expected.height) << c.name;
    EXPECT_EQ(w.full_width, c.expected.full_width) << c.name;
    EXPECT_EQ(w.full_height, c.expected.full_height) << c.name;
    EXPECT_EQ(w.is_whole(), std::string(c.name) == "whole frame") << c.name;
  }
}

}  // namespace
