#pragma once
// "PF AE Adv App Suite" version 2: two lines of text in the host's info
// panel.
#include "sdk/pf_basic.h"

constexpr const char* kPFAdvAppSuite = "PF AE Adv App Suite";
constexpr std::int32_t kPFAdvAppSuiteVersion2 = 2;

struct PF_AdvAppSuite2 {
  PF_Err (*PF_InfoDrawText)(const A_char* line1, const A_char* line2);
};
