#pragma once
#include <string>

namespace fxhost::cli {

// Text from a file or from the effect made safe for a terminal: control
// characters written the way C writes them ("\n", "\033"), the two-byte
// forms of the C1 controls as "\u009b", so that no escape sequence in a
// name reaches the terminal and a text stays on its line. Its own result
// comes back unchanged.
std::string visible_text(const std::string& text);

}  // namespace fxhost::cli
