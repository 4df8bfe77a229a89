#pragma once
// The frames `fxhost render` is asked for, and the file each one goes to.
#include <cstdint>
#include <string>

#include "sdk/pf_basic.h"

namespace fxhost::cli {

// Counts of frames are 64-bit: 0-2147483647 holds one more frame than an
// A_long counts.
using FrameCount = std::int64_t;

struct FrameRange {
  A_long first = 0, last = 0;
  FrameCount count() const { return FrameCount(last) - first + 1; }
  // Each frame from the first to the last, the last included: a loop that
  // stepped past it would overflow when it is the largest A_long.
  template <class Visit>
  void for_each(Visit&& visit) const {
    for (A_long frame = first;; ++frame) {
      visit(frame);
      if (frame == last) break;
    }
  }
};

// Empty for a whole frame number from 0 up; else what --frame says of the
// text.
std::string frame_number_problem(const std::string& text);

// "A-B" with 0 <= A <= B; throws HostError saying what is wrong with the text.
FrameRange parse_frame_range(const std::string& text);

// `pattern` with each run of '#' replaced by `frame`, zero-padded to the
// run's length and to at least `digits` digits.
std::string frame_file_name(const std::string& pattern, A_long frame, int digits);

// The digits of the largest frame number.
int digits_of(A_long frame);

}  // namespace fxhost::cli
