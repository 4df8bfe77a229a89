/*
 * Parses frame numbers and ranges given on the command line and builds each frame's file name from
 * a pattern. Only digits are accepted, so signs, spaces and empty text all fail, and the range
 * parser throws a HostError naming the bad text.
 */
#include "host/cli/frame_list.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "host/core/host_error.h"

namespace fxhost::cli {

namespace {
// A whole non-negative number of a frame, or nothing.
bool parse_frame(const std::string& text, A_long& frame) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  // strtol reports overflow through errno, and the second bound keeps the value within A_long
  // where long is wider, so 2147483648 is refused.
  if (errno != 0 || value > 0x7fffffffL) return false;
  frame = static_cast<A_long>(value);
  return true;
}
}  // namespace

std::string frame_number_problem(const std::string& text) {
  A_long frame = 0;
  return parse_frame(text, frame) ? "" : "expected a frame number, 0 or more, not " + text;
}

FrameRange parse_frame_range(const std::string& text) {
  // The text is split at the first dash, so "3-4-5" leaves "4-5" as the last part, which the digit
  // check refuses.
  const std::size_t dash = text.find('-');
  FrameRange range;
  if (dash == std::string::npos || !parse_frame(text.substr(0, dash), range.first) ||
      !parse_frame(text.substr(dash + 1), range.last))
    throw HostError(text + ": expected A-B, two frame numbers");
  if (range.last < range.first) throw HostError(text + ": the last frame comes before the first");
  return range;
}

int digits_of(A_long frame) {
  int digits = 1;
  for (; frame >= 10; frame /= 10) ++digits;
  return digits;
}

std::string frame_file_name(const std::string& pattern, A_long frame, int digits) {
  std::string name;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern[i] != '#') {
      name += pattern[i++];
      continue;
    }
    const std::size_t run = pattern.find_first_not_of('#', i);
    const std::size_t length = (run == std::string::npos ? pattern.size() : run) - i;
    const std::string number = std::to_string(frame);
    // Example: pattern "f##.png", frame 7 and digits 3 give width 3 and "f007.png"; a longer
    // number is never cut, so frame 1234 gives "f1234.png".
    const std::size_t width = std::max<std::size_t>(length, std::size_t(digits));
    name += std::string(width > number.size() ? width - number.size() : 0, '0') + number;
    i += length;
  }
  return name;
}

}  // namespace fxhost::cli
