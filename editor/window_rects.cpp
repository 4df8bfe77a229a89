/*
 * Maps editor points to window coordinates and builds the boxes drawn and hit-tested around them.
 * A point is projected to the layer, carried to frame coordinates by source_to_frame_point and
 * narrowed to 16 bits. A box is then a square around that point, of half-width 6 times a scale,
 * keeping the point's in-front flag. The rect helpers shrink, order and hit-test these boxes.
 */
#include "editor/window_rects.h"

#include <algorithm>

#include "editor/fixed_point.h"
#include "editor/layer_projection.h"
#include "editor/window_mapping.h"

namespace tolvek {
namespace {

// Six pixels each way gives a 12-px box; get_handle_rect multiplies it by the scale, so kHitScale
// makes a 24-px box.
constexpr int kBoxHalfWidth = 6;

WindowPoint to_window(const PF_EventExtra& event, const EffectSequenceData& record,
                      const LayerPoint& layer) {
  double x = layer.x;
  double y = layer.y;
  // source_to_frame_point rewrites x and y in place, so the layer point's coordinates are first
  // copied into local doubles.
  source_to_frame_point(event, &record, x, y);
  return {narrow_window_coordinate(x), narrow_window_coordinate(y), layer.in_front};
}

WindowBox box_around(const WindowPoint& point, int half_width) {
  // For the point (100, 50) and half-width 12, the box is {88, 38, 112, 62}.
  return {{point.x - half_width, point.y - half_width, point.x + half_width, point.y + half_width},
          point.in_front};
}

// Truncated toward zero and kept in 16 bits, as a window coordinate.
A_long inset(A_long extent, float f) {
  // For an extent of 100 and f = 0.5, the inset is 100 * 0.5 / 2 = 25.
  return narrow_window_coordinate(static_cast<float>(extent) * f / 2.0);
}

}  // namespace

WindowPoint project_handle_to_frame(const PF_EventExtra& event, const EffectSequenceData& record,
                                    const CpHandle& handle) {
  return to_window(event, record,
                   project_point_to_layer(record, handle.x, handle.y, handle.z, record.comp_width,
                                          record.comp_height, true));
}

WindowBox get_handle_rect(const PF_EventExtra& event, const EffectSequenceData& record,
                          const OD_Cp& cell, int slot, int scale) {
  return box_around(project_handle_to_frame(event, record, cell.get_handle(slot)),
                    kBoxHalfWidth * scale);
}

WindowBox get_point_rect(const PF_EventExtra& event, const EffectSequenceData& record,
                         const Point3d& point) {
  return box_around(to_window(event, record,
                              project_point_to_layer(record, point.x, point.y, point.z,
                                                     record.comp_width, record.comp_height, false)),
                    kBoxHalfWidth);
}

PF_Rect shrink_rect(const PF_Rect& rect, float f) {
  const A_long dx = inset(rect.right - rect.left, f);
  const A_long dy = inset(rect.bottom - rect.top, f);
  // For left 10, right 110 and f = 0.5, dx is 25, so the sides become 35 and 85.
  return {rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
}

PF_Rect normalize_rect(const PF_Rect& rect) {
  return {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
          std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

bool is_point_in_rect(const PF_Point& point, const PF_Rect& rect) {
  // For a box from 0 to 12, both 0 and 11 are inside but 12 is not, so exactly 12 pixels count on
  // each axis.
  return rect.left <= point.h && point.h < rect.right && rect.top <= point.v &&
         point.v < rect.bottom;
}

}  // namespace tolvek
