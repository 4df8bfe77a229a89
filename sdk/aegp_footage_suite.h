#pragma once
// "AEGP Footage Suite": the footage behind a footage item and its signature,
// which tells a solid from a file.
#include "sdk/aegp_basic.h"

constexpr const char* kAEGPFootageSuite = "AEGP Footage Suite";
constexpr std::int32_t kAEGPFootageSuiteVersion5 = 5;  // chosen: asked for without a version

using AEGP_FootageSignature = A_u_long;

enum : AEGP_FootageSignature {
  AEGP_FootageSignature_NONE = 0,            // chosen: footage of any other kind
  AEGP_FootageSignature_SOLID = 0x536F6C69,  // "Soli"
};

struct AEGP_FootageSuite5 {
  A_Err (*AEGP_GetMainFootageFromItem)(AEGP_ItemH item, AEGP_FootageH* footage);
  A_Err (*AEGP_GetFootageSignature)(AEGP_FootageH footage, AEGP_FootageSignature* signature);
};
