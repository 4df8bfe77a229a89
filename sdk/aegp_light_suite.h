#pragma once
// "AEGP Light Suite" version 2: the kind of a light layer.
#include "sdk/aegp_basic.h"

constexpr const char* kAEGPLightSuite = "AEGP Light Suite";
constexpr std::int32_t kAEGPLightSuiteVersion2 = 2;

enum AEGP_LightType : A_long {
  AEGP_LightType_PARALLEL = 0,
  AEGP_LightType_SPOT = 1,
  AEGP_LightType_POINT = 2,
  AEGP_LightType_AMBIENT = 3,
};

struct AEGP_LightSuite2 {
  A_Err (*AEGP_GetLightType)(AEGP_LayerH light_layer, AEGP_LightType* light_type);
};
