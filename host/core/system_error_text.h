#pragma once
#include <string>

namespace fxhost {

// The system's text for an errno value as it reads inside a sentence: "no
// such file or directory", "is a directory", "permission denied".
std::string system_error_text(int error);

}  // namespace fxhost
