#pragma once
// The host's drawing suites for one event, and the window's drawing target:
// the drawing reference of the event's window, its supplier and its surface.
#include "plugin/suite_handler.h"
#include "sdk/drawbot_suites.h"
#include "sdk/pf_effect.h"
#include "sdk/pf_event.h"

namespace tolvek {

// The four DRAWBOT suites, held for one drawing pass; a suite that cannot be
// had is thrown as the plain code 516.
struct DrawbotSuites {
  explicit DrawbotSuites(const PF_InData* in_data);

  ScopedSuite<DRAWBOT_DrawSuite1> draw;
  ScopedSuite<DRAWBOT_SupplierSuite1> supplier;
  ScopedSuite<DRAWBOT_SurfaceSuite1> surface;
  ScopedSuite<DRAWBOT_PathSuite1> path;
};

struct DrawingTarget {
  DRAWBOT_DrawRef draw_ref = nullptr;
  DRAWBOT_SupplierRef supplier = nullptr;
  DRAWBOT_SurfaceRef surface = nullptr;
};

// Takes the window's drawing reference through "PF Effect Custom UI Suite"
// (held only for that call), then the supplier and the surface; stops at the
// first failing call and returns its code. When the custom-interface suite
// cannot be acquired, the host is told why in the return message, shown as
// an error, and the plain code 516 is thrown.
A_Err open_drawing_target(const PF_InData* in_data, PF_OutData* out_data, PF_ContextH context,
                          const DrawbotSuites& suites, DrawingTarget& target);
// Hard edges: a 1-px outline covers exactly its pixels.
A_Err use_hard_edges(const DrawbotSuites& suites, const DrawingTarget& target);

}  // namespace tolvek
