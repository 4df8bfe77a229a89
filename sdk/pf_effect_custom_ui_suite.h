#pragma once
// "PF Effect Custom UI Suite" version 1: the drawing reference of the window
// an event is about, from which the DRAWBOT suites draw.
#include "sdk/drawbot_suites.h"
#include "sdk/pf_basic.h"
#include "sdk/pf_event.h"

constexpr const char* kPFEffectCustomUISuite = "PF Effect Custom UI Suite";
constexpr std::int32_t kPFEffectCustomUISuiteVersion1 = 1;

struct PF_EffectCustomUISuite1 {
  PF_Err (*PF_GetDrawingReference)(PF_ContextH context, DRAWBOT_DrawRef* draw_ref);
};
