#pragma once
// "AEGP Effect Suite" version 3: gives back an effect reference obtained
// from the PF Interface suite.
#include "sdk/aegp_basic.h"

constexpr const char* kAEGPEffectSuite = "AEGP Effect Suite";
constexpr std::int32_t kAEGPEffectSuiteVersion3 = 3;

struct AEGP_EffectSuite3 {
  A_Err (*AEGP_DisposeEffect)(AEGP_EffectRefH effect);
};
