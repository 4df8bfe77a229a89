/*
 * Builds stroke and fill helpers on the host's Drawbot suites. Each stroke makes a PenAndPath,
 * adds its shape to the path and strokes it with the pen; the destructor releases both, whichever
 * step failed. stroke_rect throws on the first failing code, while stroke_line and paint_rect
 * return it.
 */
#include "editor/drawbot_primitives.h"

#include "core/plugin_error.h"

namespace tolvek {
namespace {

constexpr float kChannelScale = 0.003921569f;  // 1 / 255
constexpr float kPenWidth = 1.0f;

void throw_on_error(A_Err err) {
  if (err) throw PFErrException(err);
}

}  // namespace

// Only what make created is released: a failed NewPen leaves both refs null, and a failed NewPath
// leaves just the pen.
PenAndPath::~PenAndPath() {
  if (path) suites_.supplier->ReleaseObject(path);
  if (pen) suites_.supplier->ReleaseObject(pen);
}

A_Err PenAndPath::make(const DrawingTarget& target, const DRAWBOT_ColorRGBA& color) {
  A_Err err = suites_.supplier->NewPen(target.supplier, &color, kPenWidth, &pen);
  if (!err) err = suites_.supplier->NewPath(target.supplier, &path);
  return err;
}

A_Err PenAndPath::stroke(const DrawingTarget& target) const {
  return suites_.surface->StrokePath(target.surface, pen, path);
}

DRAWBOT_ColorRGBA pixel8_to_drawbot_color(const PF_Pixel8& pixel) {
  // Red 255 gives about 1.0, and 128 gives about 0.502.
  return {pixel.red * kChannelScale, pixel.green * kChannelScale, pixel.blue * kChannelScale, 1.0f};
}

// Left 10, top 20, right 30, bottom 25 gives x 10.5, y 20.5, width 20, height 5; only the origin
// is shifted.
DRAWBOT_RectF32 to_drawbot_rect(const PF_Rect& rect) {
  return {rect.left + 0.5f, rect.top + 0.5f, static_cast<float>(rect.right - rect.left),
          static_cast<float>(rect.bottom - rect.top)};
}

void stroke_rect(const DrawbotSuites& suites, const DrawingTarget& target, const PF_Rect& rect,
                 const DRAWBOT_ColorRGBA& color) {
  PenAndPath drawing(suites);
  throw_on_error(drawing.make(target, color));
  const DRAWBOT_RectF32 shifted = to_drawbot_rect(rect);
  throw_on_error(suites.path->AddRect(drawing.path, &shifted));
  throw_on_error(drawing.stroke(target));
}

A_Err stroke_line(const DrawbotSuites& suites, const DrawingTarget& target, A_long x0, A_long y0,
                  A_long x1, A_long y1, const DRAWBOT_ColorRGBA& color) {
  PenAndPath drawing(suites);
  A_Err err = drawing.make(target, color);
  // Each path step runs only if every earlier step succeeded, so the first failure's code is the
  // one returned.
  if (!err) err = suites.path->MoveTo(drawing.path, static_cast<float>(x0), static_cast<float>(y0));
  if (!err) err = suites.path->LineTo(drawing.path, static_cast<float>(x1), static_cast<float>(y1));
  if (!err) err = drawing.stroke(target);
  return err;
}

A_Err paint_rect(const DrawbotSuites& suites, const DrawingTarget& target, const PF_Rect& rect,
                 const DRAWBOT_ColorRGBA& color) {
  const DRAWBOT_RectF32 shifted = to_drawbot_rect(rect);
  // This uses the same half-pixel shift as the outlines, so fills and outlines line up.
  return suites.surface->PaintRect(target.surface, &color, &shifted);
}

}  // namespace tolvek
