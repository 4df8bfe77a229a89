#pragma once
// The fxhost sub-commands; each returns the process exit status.
#include <string>
#include <vector>

namespace fxhost::cli {

using Args = std::vector<std::string>;

int info(const Args& args);

}  // namespace fxhost::cli
