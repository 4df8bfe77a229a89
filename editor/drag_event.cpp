#include "editor/drag_event.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "editor/click_event.h"
#include "editor/editor_params.h"
#include "editor/fixed_point.h"
#include "editor/instance_lassos.h"
#include "editor/window_mapping.h"
#include "editor/window_rects.h"
#include "plugin/scoped_arb_lock.h"
#include "plugin/scoped_sequence_data_lock.h"
#include "plugin/ui_camera.h"

namespace tolvek {
namespace {

// The movement of the mouse from `from` to `to`, taken back into the
// layer's plane.
Point3d drag_delta(const EditorEvent& e, const EffectSequenceData& record, const PF_Point& from,
                   const PF_Point& to, BackMapping mapping) {
  double x0 = from.h, y0 = from.v, z0 = 0.0;
  double x1 = to.h, y1 = to.v, z1 = 0.0;
  frame_point_to_3d(e.event, &record, x0, y0, z0, mapping);
  frame_point_to_3d(e.event, &record, x1, y1, z1, mapping);
  return {x1 - x0, y1 - y0, z1 - z0};
}

// The sum stays within the parameter's valid range: a drag past its end
// stops there instead of overflowing 16.16 and wrapping around. A host that
// hands no range only keeps the sum within 16.16.
void add_within_range(PF_ParamDef& param, double amount) {
  PF_FixedSliderDef& slider = param.u.fd;
  const bool ranged = slider.valid_min < slider.valid_max;
  const std::int64_t lo = ranged ? slider.valid_min : std::numeric_limits<PF_Fixed>::min();
  const std::int64_t hi = ranged ? slider.valid_max : std::numeric_limits<PF_Fixed>::max();
  const std::int64_t sum = std::int64_t{slider.value} + to_fixed_16_16(amount);
  slider.value = static_cast<PF_Fixed>(std::clamp(sum, lo, hi));
  param.uu.change_flags |= PF_ChangeFlag_CHANGED_VALUE;
}

bool movable(const OD_Cp& cell, int slot) {
  const CpHandle& handle = cell.get_handle(slot);
  return handle.enabled && handle.selected;
}

// Selects the enabled positions of `grid` whose point, as the working grid
// places it on the window, is in front of the camera and `inside`. Flags
// come from `grid`, places from the working grid, as for clicks.
template <typename Inside>
void select_drawn_cells(const EditorEvent& e, const EffectSequenceData& record,
                        ControlPointGrid& grid, const Inside& inside) {
  for (int n = 0; n < grid.get_cell_count(); ++n) {
    if (!grid.get_cell_const(n).get_handle(kCpPosition).enabled) continue;
    const WindowPoint p = project_handle_to_frame(
        e.event, record, record.grid.get_cell_const(n).get_handle(kCpPosition));
    if (p.in_front && inside(p)) update_selection(grid, n, kCpPosition, false);
  }
}

void copy_into_grid_value(const EditorEvent& e, const ControlPointGrid& working) {
  const ScopedArbLock arb(e.in_data, e.params, e.layout().mesh_distortion);
  arb.grid() = working;
  mark_grid_changed(e);
}

}  // namespace

PF_Err handle_drag_event(const EditorEvent& e) {
  const ScopedSequenceDataLock sequence(e.in_data);
  EffectSequenceData& record = sequence.get();
  rewrite_changed_control_point_params(e, record);
  if (!e.on_grid_window()) return PF_Err_NONE;
  update_ui_camera(e.in_data, record);
  update_frame_origin(e.in_data, record);
  switch (const DragKind kind = gesture_kind(e.click())) {
    case kDragAnchor:
    case kDragPosition:
      apply_transform_drag(e, record, kind);
      break;
    case kDragHandles:
      drag_selected_handles(e, record);
      break;
    case kDragMarquee:
      drag_marquee(e, record);
      break;
    case kDragLasso:
      drag_lasso(e, record);
      break;
    case kNoDrag:
      break;
  }
  return PF_Err_NONE;
}

void apply_transform_drag(const EditorEvent& e, const EffectSequenceData& record, DragKind kind) {
  PF_DoClickEventInfo& click = e.click();
  const PF_Point last = last_point(click);
  advance_gesture(click);
  // The position is where the sheet stands in the composition, so it moves
  // as far as the mouse went there; the anchor is a point of the sheet's
  // own, so it moves as far as the mouse went over the sheet, which then
  // slides under the handle by that much whatever its scale and turn.
  const BackMapping mapping =
      kind == kDragPosition ? BackMapping::kWorldUnits : BackMapping::kLayerUnits;
  offset_transform_params(e, kind, drag_delta(e, record, last, click.screen_point, mapping));
  click.send_drag = 1;
  click.continue_refcon[0] = kind;
  end_gesture_on_last_drag(click);
}

void offset_transform_params(const EditorEvent& e, DragKind kind, const Point3d& delta) {
  std::array<double, 3> parts{delta.x, delta.y, delta.z};
  const int lock = read_axis_lock(e);
  if (lock != kMoveAllAxes)
    for (int axis = 0; axis < 3; ++axis)
      if (axis != lock - kMoveXOnly) parts[axis] = 0.0;
  const std::array<int, 3>& indices =
      kind == kDragPosition ? e.layout().position : e.layout().anchor;
  for (int axis = 0; axis < 3; ++axis) add_within_range(e.param(indices[axis]), parts[axis]);
}

void drag_selected_handles(const EditorEvent& e, EffectSequenceData& record) {
  if (!e.param(e.layout().mesh_distortion).u.arb_d.value) return;
  PF_DoClickEventInfo& click = e.click();
  const PF_Point last = last_point(click);
  advance_gesture(click);

  const Point3d d = drag_delta(e, record, last, click.screen_point, BackMapping::kGridUnits);
  const int lock = read_axis_lock(e);
  const bool mirror = read_tangent_mirror(e);
  const LayerSize layer = control_point_layer(e, record);
  const MoveNotifier write_params = [&](int r, int c, const OD_Cp& cell) {
    write_control_point_params(e.params, e.layout().first_control_point, layer, r, c, cell);
  };
  ControlPointGrid& grid = record.grid;
  const auto move = [&](int n, int slot) {
    grid.move_handle_by(n, lock, slot, mirror, static_cast<float>(d.x), static_cast<float>(d.y),
                        static_cast<float>(d.z), write_params);
  };
  // Of a pair of tangents both selected and mirrored, one moves and places
  // the other: the side grabbed, so that the tangent under the mouse follows
  // it; the minus side when the grabbed handle is not of that direction.
  const int grabbed = grabbed_slot(click.continue_refcon[3]);
  for (int n = 0; n < grid.get_cell_count(); ++n) {
    const OD_Cp& cell = grid.get_cell_const(n);
    // A moved position carries its tangents along; a mirrored tangent has
    // already placed its opposite.
    if (movable(cell, kCpPosition)) {
      move(n, kCpPosition);
      continue;
    }
    for (const auto& [minus, plus] :
         {std::pair{kCpMinusU, kCpPlusU}, std::pair{kCpMinusV, kCpPlusV}}) {
      const int leading = grabbed == plus ? plus : minus;
      const int other = leading == plus ? minus : plus;
      const bool led = movable(cell, leading);
      if (led) move(n, leading);
      if (movable(cell, other) && !(mirror && led)) move(n, other);
    }
  }

  click.send_drag = 1;
  click.continue_refcon[0] = kDragHandles;
  copy_into_grid_value(e, grid);
  end_gesture_on_last_drag(click);
}

void drag_marquee(const EditorEvent& e, EffectSequenceData& record) {
  PF_DoClickEventInfo& click = e.click();
  std::array<std::int32_t, 4>& marquee = record.marquee_rect;
  marquee[2] = click.screen_point.h;
  marquee[3] = click.screen_point.v;
  click.send_drag = 1;
  {
    const ScopedArbLock arb(e.in_data, e.params, e.layout().mesh_distortion);
    // Without Shift the selection follows the rectangle as it shrinks, too.
    if (!has_modifier(click, PF_Mod_SHIFT_KEY)) arb.grid().clear_selection();
    select_cells_in_rect(e, record, arb.grid(),
                         normalize_rect({marquee[0], marquee[1], marquee[2], marquee[3]}));
    mark_grid_changed(e);
  }
  if (click.last_time) marquee = {};
  end_gesture_on_last_drag(click);
  e.event.evt_out_flags |= PF_EO_HANDLED_EVENT;
}

void drag_lasso(const EditorEvent& e, const EffectSequenceData& record) {
  PF_DoClickEventInfo& click = e.click();
  const PF_Handle instance = e.in_data->sequence_data;
  add_lasso_point(instance, click.screen_point);
  {
    const ScopedArbLock arb(e.in_data, e.params, e.layout().mesh_distortion);
    if (!has_modifier(click, PF_Mod_SHIFT_KEY)) arb.grid().clear_selection();
    select_cells_in_lasso(e, record, arb.grid(), get_lasso_points(instance));
    mark_grid_changed(e);
  }
  if (click.last_time) clear_lasso_points(instance);
  end_gesture_on_last_drag(click);
}

void select_cells_in_rect(const EditorEvent& e, const EffectSequenceData& record,
                          ControlPointGrid& grid, const PF_Rect& rect) {
  select_drawn_cells(e, record, grid, [&](const WindowPoint& p) {
    return is_point_in_rect({p.x, p.y}, rect);
  });
}

void select_cells_in_lasso(const EditorEvent& e, const EffectSequenceData& record,
                           ControlPointGrid& grid, const LassoPolygon& polygon) {
  select_drawn_cells(e, record, grid,
                     [&](const WindowPoint& p) { return is_point_in_lasso(polygon, p.x, p.y); });
}

}  // namespace tolvek
