#pragma once
// "AEGP Dynamic Stream Suite" version 2: flags of a stream as the host's
// panels show it, such as hiding an effect parameter from the user.
#include "sdk/aegp_basic.h"

constexpr const char* kAEGPDynamicStreamSuite = "AEGP Dynamic Stream Suite";
constexpr std::int32_t kAEGPDynamicStreamSuiteVersion2 = 2;

using AEGP_DynStreamFlags = A_long;

enum : AEGP_DynStreamFlags {
  AEGP_DynStreamFlag_HIDDEN = 0x1,  // chosen
};

struct AEGP_DynamicStreamSuite2 {
  // Sets (`set` true) or clears one flag; `undoable` false keeps the change
  // out of the host's undo history.
  A_Err (*AEGP_SetDynamicStreamFlag)(AEGP_StreamRefH stream, AEGP_DynStreamFlags one_flag,
                                     A_Boolean undoable, A_Boolean set);
};
