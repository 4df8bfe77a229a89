// The info panel's two lines and the part of the frame an output shows.
#include "plugin/smart_render_output.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <string>

namespace {

TEST(InfoLines, TrianglesInThousandsWithTwoDecimalsAndTheCompletedPasses) {
  const struct {
    std::uint64_t triangles;
    int iterations;
    const char* line1;
    const char* line2;
  } cases[] = {
      {250, 3, "0.25 K triangles", "3 completed iterations"},
      {120, 0, "0.12 K triangles", "0 completed iterations"},
      {0, 1, "0.00 K triangles", "1 completed iterations"},
      {1234567, 12, "1234.57 K triangles", "12 completed iterations"},
      // 1000 instances of a mesh of five million triangles.
      {5'000'000'000, 1, "5000000.00 K triangles", "1 completed iterations"},
  };
  for (const auto& c : cases) {
    const auto [line1, line2] = tolvek::format_info_lines(c.triangles, c.iterations);
    EXPECT_EQ(line1, c.line1);
    EXPECT_EQ(line2, c.line2);
  }
}

// Digits grouped by three and a decimal comma, as a German user's numbers
// show.
class CommaNumpunct : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// The process's C numbers (from a locale made for the tests out of the
// system's locale sources) and its C++ numbers with a decimal comma for the
// life of the object; the classic locale after.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    setenv("LOCPATH", COMMA_LOCALES, 1);
    std::setlocale(LC_NUMERIC, "de_DE.ISO-8859-1");
    std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
  }
  ~DecimalCommaLocale() {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
  }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
};

// The info panel shows the effect's own text: the user's locale does not
// reach it.
TEST(InfoLines, KeepTheirDecimalPointUnderALocaleWithADecimalComma) {
  const DecimalCommaLocale comma;
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const struct {
    std::uint64_t triangles;
    const char* line1;
  } cases[] = {
      {250, "0.25 K triangles"},
      {1234567, "1234.57 K triangles"},
      {5'000'000'000, "5000000.00 K triangles"},
  };
  for (const auto& c : cases) {
    const auto [line1, line2] = tolvek::format_info_lines(c.triangles, 1234);
    EXPECT_EQ(line1, c.line1);
    EXPECT_EQ(line2, "1234 completed iterations");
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
