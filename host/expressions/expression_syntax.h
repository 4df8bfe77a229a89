#pragma once
#include <string>

namespace fxhost {

// Empty when `text` compiles as an expression; else the engine's reason.
// Compiling runs nothing of the text, so it needs no deadline.
std::string check_expression_syntax(const std::string& text);

}  // namespace fxhost
