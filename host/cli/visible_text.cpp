#include "host/cli/visible_text.h"

#include <cstdio>

namespace fxhost::cli {

namespace {
const char* named_escape(unsigned char c) {
  switch (c) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\v':
      return "\\v";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    default:
      return nullptr;
  }
}
}  // namespace

std::string visible_text(const std::string& text) {
  std::string out;
  char escape[8];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (const char* named = named_escape(c)) {
      out += named;
    } else if (c < 0x20 || c == 0x7f) {
      // ESC (27) becomes \033; the buffer holds these four characters and the terminator.
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
      // U+0080 to U+009F in UTF-8: some terminals obey them as controls.
      std::snprintf(escape, sizeof escape, "\\u%04x", next);
      out += escape;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace fxhost::cli
