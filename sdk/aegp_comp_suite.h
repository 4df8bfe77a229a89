#pragma once
// "AEGP Comp Suite": the project item behind a composition, through which
// its size and pixel aspect ratio are read (Item suite).
#include "sdk/aegp_basic.h"

constexpr const char* kAEGPCompSuite = "AEGP Comp Suite";
constexpr std::int32_t kAEGPCompSuiteVersion11 = 11;  // chosen: asked for without a version

struct AEGP_CompSuite11 {
  A_Err (*AEGP_GetItemFromComp)(AEGP_CompH comp, AEGP_ItemH* item);
};
