#include "editor/click_event.h"

#include "editor/editor_params.h"
#include "editor/gesture.h"
#include "editor/instance_lassos.h"
#include "editor/window_mapping.h"
#include "editor/window_rects.h"
#include "plugin/scoped_arb_lock.h"
#include "plugin/scoped_sequence_data_lock.h"
#include "plugin/ui_camera.h"

namespace tolvek {
namespace {

constexpr float kInnerBox = 0.33f;
constexpr float kOuterBox = -0.5f;

// A hit on handle `slot` of cell `n` of the working grid: unless Alt, a drag
// of the selection starts from it.
void grab(const EditorEvent& e, ControlPointGrid& working, int n, int slot) {
  const bool alt = has_modifier(e.click(), PF_Mod_OPT_ALT_KEY);
  if (!alt) start_gesture(e.click(), kDragHandles, grabbed_handle_code(n, slot));
  update_selection(working, n, slot, alt);
}

// Squared window pixels from the click to the point a box stands round.
long long squared_distance_to(const EditorEvent& e, const PF_Rect& box) {
  const PF_Point& click = e.click().screen_point;
  const long long dx = click.h - (box.left + box.right) / 2;
  const long long dy = click.v - (box.top + box.bottom) / 2;
  return dx * dx + dy * dy;
}

// Whether the click falls in a hit box nearer its point than `nearer_than`.
bool hits(const EditorEvent& e, const WindowBox& box, long long nearer_than) {
  return box.in_front && is_point_in_rect(e.click().screen_point, box.rect) &&
         squared_distance_to(e, box.rect) < nearer_than;
}

// The first handle the click falls on nearer than `nearer_than`. Tangents
// are tested only in cells that have a selection, positions first; a
// position behind the camera hides its cell's tangents too. Flags come from
// the stored grid, the boxes from the working grid.
bool find_and_grab(const EditorEvent& e, EffectSequenceData& record, const ControlPointGrid& stored,
                   long long nearer_than) {
  const auto box_of = [&](int n, int slot) {
    return get_handle_rect(e.event, record, record.grid.get_cell_const(n), slot, kHitScale);
  };
  for (int n = 0; n < stored.get_cell_count(); ++n) {
    const OD_Cp& flags = stored.get_cell_const(n);
    if (flags.get_handle(kCpPosition).enabled) {
      const WindowBox box = box_of(n, kCpPosition);
      if (!box.in_front) continue;
      if (hits(e, box, nearer_than)) {
        grab(e, record.grid, n, kCpPosition);
        return true;
      }
    }
    if (!flags.has_selection()) continue;
    for (int slot = kCpMinusU; slot <= kCpPlusV; ++slot) {
      if (flags.get_handle(slot).enabled && hits(e, box_of(n, slot), nearer_than)) {
        grab(e, record.grid, n, slot);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

PF_Err handle_click_event(const EditorEvent& e) {
  const ScopedSequenceDataLock sequence(e.in_data);
  EffectSequenceData& record = sequence.get();
  rewrite_changed_control_point_params(e, record);
  if (!e.on_grid_window() || !e.grid_display_on()) return PF_Err_NONE;
  update_ui_camera(e.in_data, record);
  update_frame_origin(e.in_data, record);
  // The transform handle is drawn over the grid: on what it draws it takes
  // the click unless a point or tangent whose box the click falls in lies
  // nearer. With an even number of rows and columns a point lies at the
  // layer's centre, right under the handle of a sheet anchored there; the
  // handle wins that tie, the point takes the clicks around the handle.
  const TransformHandleHit handle = hit_test_transform_handle(e, record);
  bool taken = hit_test_control_points(e, record, handle.squared_distance);
  if (!taken && handle.kind != kNoDrag) {
    start_gesture(e.click(), handle.kind);
    taken = true;
  }
  if (taken || begin_lasso(e) || begin_marquee(e, record))
    e.event.evt_out_flags |= PF_EO_HANDLED_EVENT;
  return PF_Err_NONE;
}

bool hit_test_control_points(const EditorEvent& e, EffectSequenceData& record,
                             long long nearer_than) {
  const ScopedArbLock arb(e.in_data, e.params, e.layout().mesh_distortion);
  if (!has_modifier(e.click(), PF_Mod_SHIFT_KEY) && !has_modifier(e.click(), PF_Mod_OPT_ALT_KEY))
    record.grid.clear_selection();
  if (!find_and_grab(e, record, arb.grid(), nearer_than)) return false;
  arb.grid() = record.grid;
  mark_grid_changed(e);
  return true;
}

TransformHandleHit hit_test_transform_handle(const EditorEvent& e,
                                             const EffectSequenceData& record) {
  const WindowBox box =
      get_point_rect(e.event, record, get_transform_handle_point(record.model_transform));
  if (!box.in_front) return {};
  const PF_Point& click = e.click().screen_point;
  if (is_point_in_rect(click, shrink_rect(box.rect, kInnerBox)))
    return {kDragPosition, squared_distance_to(e, box.rect)};
  if (is_point_in_rect(click, shrink_rect(box.rect, kOuterBox)))
    return {kDragAnchor, squared_distance_to(e, box.rect)};
  return {};
}

bool begin_lasso(const EditorEvent& e) {
  if (!has_modifier(e.click(), PF_Mod_CMD_CTRL_KEY) || !has_modifier(e.click(), PF_Mod_OPT_ALT_KEY))
    return false;
  start_gesture(e.click(), kDragLasso);
  // A gesture the host never ended must not leave its points to this one.
  clear_lasso_points(e.in_data->sequence_data);
  return true;
}

bool begin_marquee(const EditorEvent& e, EffectSequenceData& record) {
  if (!has_modifier(e.click(), PF_Mod_CMD_CTRL_KEY)) return false;
  start_gesture(e.click(), kDragMarquee);
  // Start and current point alike: an empty rectangle until the first drag.
  const PF_Point& click = e.click().screen_point;
  record.marquee_rect = {click.h, click.v, click.h, click.v};
  return true;
}

void update_selection(ControlPointGrid& grid, int cell, int slot, bool deselect) {
  grid.get_cell(cell).set_handle_selected(slot, !deselect);
}

}  // namespace tolvek
