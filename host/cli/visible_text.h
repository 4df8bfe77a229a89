#pragma once
#include <string>

namespace fxhost::cli {

// Control characters written the way C writes them, so that a text of the
// effect stays on its line.
std::string visible_text(const std::string& text);

}  // namespace fxhost::cli
