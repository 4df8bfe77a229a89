#pragma once
// The fxhost sub-commands; each returns the process exit status.
#include <string>
#include <vector>

namespace fxhost::cli {

using Args = std::vector<std::string>;

int info(const Args& args);
int params(const Args& args);
int grid(const Args& args);
int project(const Args& args);

}  // namespace fxhost::cli
