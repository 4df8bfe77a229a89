/*
 * Tests that make_float_accessor wraps a float vector as a one-channel 2D view that reports the
 * width, height and byte row pitch it was given and points at the vector's own storage. It must
 * throw std::invalid_argument when the described rows would reach past the vector's end. A last
 * row that stops short of the full pitch is still accepted.
 */
#include "surface/host_buffer_2d_array_accessor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <variant>
#include <vector>

#include "support/named_case.h"

namespace {

TEST(HostBuffer2dArrayAccessor, ViewsATableOfThirteenRowsAndSevenColumns) {
  std::vector<float> table(13 * 7, 0.25f);
  // Arguments are width 7, height 13 and a pitch of 28 bytes, which is 7 four-byte floats, so the
  // rows lie back to back.
  const auto view = tolvek::make_float_accessor(table, 7, 13, 28);
  EXPECT_EQ(view->get_width(), 7u);
  EXPECT_EQ(view->get_height(), 13u);
  EXPECT_EQ(view->get_row_pitch(), 28u);
  EXPECT_EQ(view->get_channel_layout(), tolvek::kOneChannel);
  const tolvek::PixelPointer data = view->get_data();
  ASSERT_EQ(data.index(), 2u);  // the float alternative
  EXPECT_EQ(std::get<float*>(data), table.data());
}

TEST(HostBuffer2dArrayAccessor, SharesTheMemoryWithoutCopying) {
  std::vector<float> table(4, 0.0f);
  const std::shared_ptr<tolvek::I2dArrayAccessor> view =
      tolvek::make_float_accessor(table, 2, 2, 8);
  // The write comes after the view is made and is still read through it, so the view holds a
  // pointer into the vector rather than its own copy.
  table[3] = 7.0f;
  EXPECT_EQ(std::get<float*>(view->get_data())[3], 7.0f);
}

struct TooSmallCase {
  const char* name;
  std::size_t floats;
  std::uint64_t width, height, row_pitch;
};

class FloatAccessorRefuses : public ::testing::TestWithParam<TooSmallCase> {};

TEST_P(FloatAccessorRefuses, AViewLargerThanItsVector) {
  std::vector<float> values(GetParam().floats);
  EXPECT_THROW(tolvek::make_float_accessor(values, GetParam().width, GetParam().height,
                                           GetParam().row_pitch),
               std::invalid_argument);
}

// In one_row_short a 12-byte pitch is 3 floats per row, so three rows need 9 floats where 6 exist.
// In row_wider_than_vector, one row of 3 floats meets a vector of 2. All-zero sizes over an empty
// vector are refused too.
INSTANTIATE_TEST_SUITE_P(Cases, FloatAccessorRefuses,
                         ::testing::Values(TooSmallCase{"empty", 0, 0, 0, 0},
                                           TooSmallCase{"one_row_short", 6, 3, 3, 12},
                                           TooSmallCase{"row_wider_than_vector", 2, 3, 1, 12},
                                           TooSmallCase{"pitch_overflows", 4, 1, 3, ~0ull}),
                         CaseName());

// Two rows need 16 bytes of pitch plus 3 floats of 4 bytes, 28 bytes in all, which is exactly 7
// floats.
TEST(FloatAccessor, AcceptsALastRowShorterThanThePitch) {
  std::vector<float> values(7);  // rows of 4 floats' pitch, last row 3 wide
  EXPECT_NO_THROW(tolvek::make_float_accessor(values, 3, 2, 16));
}

}  // namespace
