#pragma once
// A gesture runs click, drag, ..., drag (the last with `last_time`). The
// editor keeps its state in the event's `continue_refcon`, which the host
// hands back with every drag: [0] what is being dragged, [1] and [2] the last
// window point seen, [3] the grabbed handle's code (cell + 1000 x slot) for
// handles, else 0.
#include "sdk/pf_event.h"

namespace tolvek {

// 0 is what the host starts a click with and what the end of a gesture
// leaves behind, so a drag whose refcon carries no gesture moves nothing.
enum DragKind : A_intptr_t {
  kNoDrag = 0,
  kDragAnchor = 1,    // the transform handle's ring
  kDragPosition = 2,  // the transform handle's inner box
  kDragHandles = 3,   // every selected point and tangent
  kDragMarquee = 4,   // rectangle selection
  kDragLasso = 5,     // polygon selection
};

constexpr A_intptr_t grabbed_handle_code(int cell, int slot) { return cell + 1000 * slot; }
constexpr int grabbed_slot(A_intptr_t code) { return static_cast<int>(code / 1000); }

inline DragKind gesture_kind(const PF_DoClickEventInfo& click) {
  const A_intptr_t kind = click.continue_refcon[0];
  return kind > kNoDrag && kind <= kDragLasso ? static_cast<DragKind>(kind) : kNoDrag;
}

inline PF_Point last_point(const PF_DoClickEventInfo& click) {
  return {static_cast<A_long>(click.continue_refcon[1]),
          static_cast<A_long>(click.continue_refcon[2])};
}

// Asks the host for drag events of this gesture, from the click's point.
inline void start_gesture(PF_DoClickEventInfo& click, DragKind kind, A_intptr_t grabbed = 0) {
  click.send_drag = 1;
  click.continue_refcon[0] = kind;
  click.continue_refcon[1] = click.screen_point.h;
  click.continue_refcon[2] = click.screen_point.v;
  click.continue_refcon[3] = grabbed;
}

// The drag's point becomes the last point seen.
inline void advance_gesture(PF_DoClickEventInfo& click) {
  click.continue_refcon[1] = click.screen_point.h;
  click.continue_refcon[2] = click.screen_point.v;
}

inline void end_gesture_on_last_drag(PF_DoClickEventInfo& click) {
  if (!click.last_time) return;
  click.continue_refcon[0] = kNoDrag;
  click.send_drag = 0;
}

inline bool has_modifier(const PF_DoClickEventInfo& click, PF_Modifiers key) {
  return (click.modifiers & key) != 0;
}

}  // namespace tolvek
