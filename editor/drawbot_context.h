#pragma once
// One drawing over the event's window whose every set-up call must succeed:
// the suites, the window's drawing target and hard edges, each failure
// thrown as PFErrException with the host's code.
#include "editor/drawbot_primitives.h"

namespace tolvek {

class DrawbotContext {
 public:
  DrawbotContext(const PF_InData* in_data, PF_OutData* out_data, const PF_EventExtra& event);

  void draw_rect(const PF_Rect& rect, const DRAWBOT_ColorRGBA& color) const {
    stroke_rect(suites_, target_, rect, color);
  }
  A_Err draw_line(const PF_Point& a, const PF_Point& b, const DRAWBOT_ColorRGBA& color) const {
    return stroke_line(suites_, target_, a.h, a.v, b.h, b.v, color);
  }

 private:
  DrawbotSuites suites_;
  DrawingTarget target_;
};

}  // namespace tolvek
