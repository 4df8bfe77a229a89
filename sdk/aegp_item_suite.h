#pragma once
// "AEGP Item Suite": what a project item is (composition, footage, ...), its
// size and its pixel aspect ratio.
#include "sdk/aegp_basic.h"

constexpr const char* kAEGPItemSuite = "AEGP Item Suite";
constexpr std::int32_t kAEGPItemSuiteVersion9 = 9;  // chosen: asked for without a version

// Chosen numbering.
enum AEGP_ItemType : A_long {
  AEGP_ItemType_NONE = 0,
  AEGP_ItemType_FOLDER = 1,
  AEGP_ItemType_COMP = 2,
  AEGP_ItemType_FOOTAGE = 3,
};

struct AEGP_ItemSuite9 {
  A_Err (*AEGP_GetItemType)(AEGP_ItemH item, AEGP_ItemType* item_type);
  A_Err (*AEGP_GetItemDimensions)(AEGP_ItemH item, A_long* width, A_long* height);
  A_Err (*AEGP_GetItemPixelAspectRatio)(AEGP_ItemH item, A_Ratio* pixel_aspect_ratio);
};
