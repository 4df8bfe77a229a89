#pragma once
// Texts a user's file or script chose (a layer's name, the text of an
// error an expression threw) may be a megabyte long: a message shows the
// start of such a text and says that the rest was cut.
#include <cstddef>
#include <string>

namespace fxhost {

// The most bytes of such a text a message shows.
constexpr std::size_t kLongestShownText = 200;

// `text`, or its first `most` bytes (never half a UTF-8 character) and
// " ..." when it is longer.
inline std::string cut_text(const std::string& text, std::size_t most = kLongestShownText) {
  if (text.size() <= most) return text;
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
  return text.substr(0, end) + " ...";
}

}  // namespace fxhost
