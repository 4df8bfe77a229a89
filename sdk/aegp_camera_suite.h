#pragma once
// "AEGP Camera Suite" version 2: the projection kind of a camera layer.
#include "sdk/aegp_basic.h"

constexpr const char* kAEGPCameraSuite = "AEGP Camera Suite";
constexpr std::int32_t kAEGPCameraSuiteVersion2 = 2;

enum AEGP_CameraType : A_long {
  AEGP_CameraType_PERSPECTIVE = 0,  // chosen
  AEGP_CameraType_ORTHOGRAPHIC = 1,
};

struct AEGP_CameraSuite2 {
  A_Err (*AEGP_GetCameraType)(AEGP_LayerH camera_layer, AEGP_CameraType* camera_type);
};
