#pragma once
// "PF ANSI Suite": the host's string formatting for the effect.
// Our host's string writers take the destination's size: no write can pass
// the end of the buffer, whatever the format produces.
#include <cstddef>
#include "sdk/pf_basic.h"

constexpr const char* kPFANSISuite = "PF ANSI Suite";
constexpr std::int32_t kPFANSISuiteVersion1 = 1;

struct PF_ANSICallbacksSuite1 {
  A_long (*sprintf)(char* buffer, std::size_t buffer_size, const char* format, ...);
  A_long (*strcpy)(char* dst, std::size_t dst_size, const char* src);
};
