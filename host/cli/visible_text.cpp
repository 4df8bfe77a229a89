#include "host/cli/visible_text.h"

namespace fxhost::cli {

std::string visible_text(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

}  // namespace fxhost::cli
