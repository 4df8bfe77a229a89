#pragma once
// Outlines, lines and filled boxes on a window's surface, each with the pen
// and path it needs made and released within the call.
#include "editor/drawbot_suites.h"
#include "sdk/pf_world.h"

namespace tolvek {

// Red, green and blue scaled to 0..1; always opaque, whatever the
// parameter's alpha.
DRAWBOT_ColorRGBA pixel8_to_drawbot_color(const PF_Pixel8& pixel);
// Shifted half a pixel so that a 1-px outline covers the rect's edge pixels.
DRAWBOT_RectF32 to_drawbot_rect(const PF_Rect& rect);

// A 1-px pen of one colour and an empty path, both released with this.
class PenAndPath {
 public:
  explicit PenAndPath(const DrawbotSuites& suites) : suites_(suites) {}
  ~PenAndPath();
  PenAndPath(const PenAndPath&) = delete;
  PenAndPath& operator=(const PenAndPath&) = delete;

  // The pen, then the path; stops at the first failing call.
  A_Err make(const DrawingTarget& target, const DRAWBOT_ColorRGBA& color);
  A_Err stroke(const DrawingTarget& target) const;

  DRAWBOT_PenRef pen = nullptr;
  DRAWBOT_PathRef path = nullptr;

 private:
  const DrawbotSuites& suites_;
};

// A 1-px outline; a failing call throws PFErrException with its code.
void stroke_rect(const DrawbotSuites& suites, const DrawingTarget& target, const PF_Rect& rect,
                 const DRAWBOT_ColorRGBA& color);
// A 1-px line between integer points; stops at the first failing call and
// returns its code.
A_Err stroke_line(const DrawbotSuites& suites, const DrawingTarget& target, A_long x0, A_long y0,
                  A_long x1, A_long y1, const DRAWBOT_ColorRGBA& color);
// A filled box; returns the host's code.
A_Err paint_rect(const DrawbotSuites& suites, const DrawingTarget& target, const PF_Rect& rect,
                 const DRAWBOT_ColorRGBA& color);

}  // namespace tolvek
