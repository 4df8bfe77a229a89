#pragma once
// What a failure means, in the words fxhost shows the user: never a bare
// library name ("std::bad_alloc") or a result code alone ("512").
#include <exception>
#include <string>

#include "sdk/pf_basic.h"

namespace fxhost {

// "out of memory" for a failed allocation; the exception's text otherwise.
std::string failure_text(const std::exception& failure);
// The code with its meaning: "512, internal structure damaged".
std::string result_code_text(PF_Err code);

}  // namespace fxhost
