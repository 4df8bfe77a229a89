#pragma once
// Custom interface registration: which of the host's windows send the effect
// their events (drawing, clicks, drags) for its own controls.
#include "sdk/pf_basic.h"

using PF_CustomEventFlags = A_long;

enum : PF_CustomEventFlags {
  PF_CustomEFlag_NONE = 0,
  PF_CustomEFlag_COMP = 1 << 0,    // composition window
  PF_CustomEFlag_LAYER = 1 << 1,   // layer window
  PF_CustomEFlag_EFFECT = 1 << 2,  // effect-controls window
  PF_CustomEFlag_PREVIEW = 1 << 3,
};

struct PF_CustomUIInfo {
  A_long reserved;
  PF_CustomEventFlags events;
  A_long comp_ui_width;
  A_long comp_ui_height;
  A_long comp_ui_alignment;
  A_long layer_ui_width;
  A_long layer_ui_height;
  A_long layer_ui_alignment;
  A_long preview_ui_width;
  A_long preview_ui_height;
  A_long preview_ui_alignment;
};
