#pragma once
#include <string>

namespace fxhost {

// The expression helper to run: fxhost-expressions beside the running
// program (fxhost and its helper travel together, and fxhost runs no other),
// unless the program named another with use_expression_helper_program.
std::string expression_helper_program();

// For programs that do not live beside the helper (the tests): the helper
// every later ExpressionEngine runs by default.
void use_expression_helper_program(std::string program);

}  // namespace fxhost
