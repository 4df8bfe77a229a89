/*
 * Draws the editor's overlay with the host's drawing suites. Grid lines and handle boxes work from
 * window points, each cell's position handle projected through the record and the host's mapping.
 * Each of these drawings opens its own target with hard edges and stops without a report when a
 * suite call fails. The marquee and lasso go through a DrawbotContext instead, and the lasso's
 * points come from the store kept by the instance's sequence handle. Colours come from the colour
 * parameters in the layout, except the selection shapes, which are green.
 */
#include "editor/overlay_drawing.h"

#include <vector>

#include "editor/drawbot_context.h"
#include "editor/editor_params.h"
#include "editor/instance_lassos.h"
#include "editor/window_mapping.h"
#include "editor/window_rects.h"

namespace tolvek {
namespace {

constexpr DRAWBOT_ColorRGBA kSelectionGreen{0.0f, 1.0f, 0.0f, 1.0f};
// The filled square inside a handle's outline, and the transform handle's
// inner and outer boxes.
constexpr float kFilledSquare = 0.5f;
constexpr float kInnerBox = 0.33f;
constexpr float kOuterBox = -0.5f;

// The window's target with hard edges, or false when a call failed: these
// drawings stop quietly.
bool open_quietly(const EditorEvent& e, const DrawbotSuites& suites, DrawingTarget& target) {
  // A nonzero code from either call makes this false; use_hard_edges runs only once the target
  // opened.
  return !open_drawing_target(e.in_data, e.out_data, e.event.contextH, suites, target) &&
         !use_hard_edges(suites, target);
}

PF_Point centre_of(const PF_Rect& rect) {
  // Integer halving: a rect from 10 to 15 has its centre at 12.
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The segments of the grid into `path`; stops at the first failing call.
A_Err add_grid_segments(const DrawbotSuites& suites, DRAWBOT_PathRef path,
                        const std::vector<WindowPoint>& points, int cols, int rows) {
  // Each segment is its own MoveTo and LineTo, so a gap left by a point behind the camera breaks
  // no other line.
  const auto segment = [&](const WindowPoint& a, const WindowPoint& b) {
    A_Err err = suites.path->MoveTo(path, a.x, a.y);
    if (!err) err = suites.path->LineTo(path, b.x, b.y);
    return err;
  };
  A_Err err = 0;
  for (int r = 0; r <= rows && !err; ++r) {
    for (int c = 0; c <= cols && !err; ++c) {
      // Points are stored row by row, cols + 1 to a row. For cols = 3, row 1 column 2 is index 6,
      // its right neighbour 7 and the one below 10. This needs (rows + 1) x (cols + 1) points.
      const int n = r * (cols + 1) + c;
      const WindowPoint& p = points[n];
      if (!p.in_front) continue;
      // Each point draws only to its right and lower neighbours, so every grid edge is added once;
      // a segment needs both ends in front.
      if (c < cols && points[n + 1].in_front) err = segment(points[n + 1], p);
      if (!err && r < rows && points[n + cols + 1].in_front) err = segment(p, points[n + cols + 1]);
    }
  }
  return err;
}

// The outline when selected, the filled square always.
void draw_handle_box(const DrawbotSuites& suites, const DrawingTarget& target, const PF_Rect& box,
                     bool selected, const DRAWBOT_ColorRGBA& color) {
  if (selected) stroke_rect(suites, target, box, color);
  paint_rect(suites, target, shrink_rect(box, kFilledSquare), color);
}

void draw_cell_handles(const EditorEvent& e, const EffectSequenceData& record,
                       const DrawbotSuites& suites, const DrawingTarget& target, int n,
                       const DRAWBOT_ColorRGBA& control, const DRAWBOT_ColorRGBA& tangent) {
  const OD_Cp& cell = record.grid.get_cell_const(n);
  const WindowBox position = get_handle_rect(e.event, record, cell, kCpPosition, kDrawScale);
  // A cell whose position lies behind the camera draws none of its handles, tangents included.
  if (!position.in_front) return;
  const CpHandle& point = cell.get_handle(kCpPosition);
  // Only enabled points in cells with some selection get boxes; other cells show just the grid
  // lines.
  if (!point.enabled || !cell.has_selection()) return;
  const PF_Point c = centre_of(position.rect);
  draw_handle_box(suites, target, position.rect, point.selected, control);
  // Every slot from kCpMinusU through kCpPlusV that is enabled and in front is drawn in the
  // tangent colour and joined by a line to the position box's centre.
  for (int slot = kCpMinusU; slot <= kCpPlusV; ++slot) {
    const CpHandle& handle = cell.get_handle(slot);
    if (!handle.enabled) continue;
    const WindowBox box = get_handle_rect(e.event, record, cell, slot, kDrawScale);
    if (!box.in_front) continue;
    draw_handle_box(suites, target, box.rect, handle.selected, tangent);
    const PF_Point end = centre_of(box.rect);
    stroke_line(suites, target, c.h, c.v, end.h, end.v, tangent);
  }
}

}  // namespace

void draw_grid_lines(const EditorEvent& e, const EffectSequenceData& record) {
  const ControlPointGrid& grid = record.grid;
  std::vector<WindowPoint> points;
  // One window point per cell, in cell order, so add_grid_segments can index them by row and
  // column.
  points.reserve(grid.get_cell_count());
  for (int n = 0; n < grid.get_cell_count(); ++n)
    points.push_back(
        project_handle_to_frame(e.event, record, grid.get_cell_const(n).get_handle(kCpPosition)));

  const DrawbotSuites suites(e.in_data);
  DrawingTarget target;
  if (!open_quietly(e, suites, target)) return;
  PenAndPath lines(suites);
  // A nonzero code from making the pen and path or adding the segments leaves the path unstroked.
  if (lines.make(target, read_color(e, e.layout().grid_color))) return;
  if (add_grid_segments(suites, lines.path, points, grid.get_cols(), grid.get_rows())) return;
  lines.stroke(target);
}

void draw_control_points(const EditorEvent& e, const EffectSequenceData& record) {
  const DrawbotSuites suites(e.in_data);
  DrawingTarget target;
  if (!open_quietly(e, suites, target)) return;
  const DRAWBOT_ColorRGBA control = read_color(e, e.layout().control_color);
  const DRAWBOT_ColorRGBA tangent = read_color(e, e.layout().tangent_color);
  for (int n = 0; n < record.grid.get_cell_count(); ++n)
    draw_cell_handles(e, record, suites, target, n, control, tangent);
}

void draw_marquee(const EditorEvent& e, const EffectSequenceData& record) {
  const auto& [left, top, right, bottom] = record.marquee_rect;
  // An empty marquee draws nothing. The corners pass through normalize_rect because a drag can run
  // up or to the left.
  if (right == left || bottom == top) return;
  const DrawbotContext context(e.in_data, e.out_data, e.event);
  context.draw_rect(normalize_rect({left, top, right, bottom}), kSelectionGreen);
}

void draw_lasso(const EditorEvent& e) {
  const LassoPolygon points = get_lasso_points(e.in_data->sequence_data);
  // One point has no segment. The lasso is drawn open, its last point not joined back to the
  // first.
  if (points.size() < 2) return;
  const DrawbotContext context(e.in_data, e.out_data, e.event);
  for (std::size_t i = 1; i < points.size(); ++i)
    context.draw_line(points[i - 1], points[i], kSelectionGreen);
}

void draw_transform_handle(const EditorEvent& e, const EffectSequenceData& record) {
  const WindowBox box =
      get_point_rect(e.event, record, get_transform_handle_point(record.model_transform));
  if (!box.in_front) return;
  const PF_Rect inner = shrink_rect(box.rect, kInnerBox);
  const PF_Rect outer = shrink_rect(box.rect, kOuterBox);

  const DrawbotSuites suites(e.in_data);
  DrawingTarget target;
  if (!open_quietly(e, suites, target)) return;
  const DRAWBOT_ColorRGBA color = read_color(e, e.layout().anchor_color);
  stroke_rect(suites, target, inner, color);
  stroke_line(suites, target, inner.left, inner.top, outer.left, outer.top, color);
  stroke_line(suites, target, inner.left, inner.bottom, outer.left, outer.bottom, color);
  stroke_line(suites, target, inner.right, inner.bottom, outer.right, outer.bottom, color);
  stroke_line(suites, target, inner.right, inner.top, outer.right, outer.top, color);
  const PF_Point c = centre_of(inner);
  // A one-pixel diagonal from the inner box's centre makes the dot.
  stroke_line(suites, target, c.h, c.v, c.h + 1, c.v + 1, color);
}

}  // namespace tolvek
