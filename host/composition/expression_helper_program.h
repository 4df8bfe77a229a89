#pragma once
#include <string>

namespace fxhost {

// The expression helper to run: fxhost-expressions beside the running
// program (fxhost and its helper travel together), or else the one the
// build made, which is where programs of the build other than fxhost (the
// tests) find it.
std::string expression_helper_program();

}  // namespace fxhost
