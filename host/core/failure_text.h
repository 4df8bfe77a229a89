#pragma once
// What a failure means, in the words fxhost shows the user: never a bare
// library name ("std::bad_alloc") or a result code alone ("512").
#include <exception>
#include <string>

#include "host/core/call_result.h"
#include "sdk/pf_basic.h"

namespace fxhost {

// "out of memory" for a failed allocation; the exception's text otherwise.
std::string failure_text(const std::exception& failure);
// The code with its meaning: "512, internal structure damaged".
std::string result_code_text(PF_Err code);
// What follows "failed" in a line reporting a command that failed: its
// code with the meaning, " (error 4, out of memory)", then its message,
// ": ..."; a failure told in words alone, with result 0, shows no code.
// `otherwise` says why when the result holds neither (the caller saw the
// failure elsewhere).
std::string failure_detail(const CallResult& result, const std::string& otherwise = {});
// Why global set-up failed when the effect answered success in silence
// and kept no global data.
inline constexpr const char* kNoGlobalData = "the effect kept no global data";

}  // namespace fxhost
