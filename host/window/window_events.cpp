/*
 * Turns window events into calls of the effect's event command and plays whole mouse gestures
 * through them. Every event goes through send, which stamps the window's context, the event type
 * and the view's mapping callbacks, then closes the event on the window. Gesture carries one
 * PF_DoClickEventInfo from the click through each drag, and play_gesture drives a cursor event, a
 * click and then the drags along a path of points.
 */
#include "host/window/window_events.h"

#include <cmath>
#include <utility>

namespace fxhost {

namespace {

// An event counts as failed on an error code, or on any message left in the result even with
// PF_Err_NONE.
bool failed(const CallResult& r) { return r.err != PF_Err_NONE || !r.message.empty(); }

// The window point a fraction `t` of the way from `a` to `b`, halves away
// from zero as a mouse lands on whole pixels.
PF_Point along(PF_Point a, PF_Point b, double t) {
  return {static_cast<A_long>(std::lround(a.h + (b.h - a.h) * t)),
          static_cast<A_long>(std::lround(a.v + (b.v - a.v) * t))};
}

}  // namespace

WindowEvents::WindowEvents(WindowContext& window, const WindowView& view, EventCall call)
    : window_(window), view_(view), call_(std::move(call)) {}

CallResult WindowEvents::send(PF_EventType type, PF_EventExtra& extra) {
  extra.contextH = window_.handle();
  extra.e_type = type;
  extra.cbs = view_.callbacks();
  const CallResult result = call_(extra);
  // Runs after every call, failed or not, before the result goes back.
  window_.end_event();
  return result;
}

CallResult WindowEvents::draw() {
  PF_EventExtra extra{};
  return send(PF_Event_DRAW, extra);
}

CallResult WindowEvents::adjust_cursor(PF_Point at, PF_Modifiers modifiers, PF_CursorType* cursor) {
  PF_EventExtra extra{};
  // set_cursor starts at PF_Cursor_NONE, so an effect that picks nothing reports the host's
  // cursor.
  extra.u.adjust_cursor = {at, modifiers, PF_Cursor_NONE};
  const CallResult result = send(PF_Event_ADJUST_CURSOR, extra);
  if (cursor) *cursor = extra.u.adjust_cursor.set_cursor;
  return result;
}

CallResult WindowEvents::mouse(PF_EventType type, PF_DoClickEventInfo& mouse,
                               PF_EventOutFlags& flags) {
  PF_EventExtra extra{};
  extra.u.do_click = mouse;
  const CallResult result = send(type, extra);
  // Copied back so the effect's send_drag and continue_refcon reach the next event of the gesture.
  mouse = extra.u.do_click;
  flags = extra.evt_out_flags;
  return result;
}

Gesture::Gesture(WindowEvents& events, PF_Modifiers modifiers) : events_(events) {
  state_.modifiers = modifiers;
}

CallResult Gesture::click(PF_Point at) {
  state_.screen_point = at;
  PF_EventOutFlags flags = PF_EO_NONE;
  const CallResult result = events_.mouse(PF_Event_DO_CLICK, state_, flags);
  // A click the effect leaves unhandled is the host's own (it would select
  // or move the layer), so no drag of it reaches the effect.
  taken_ = flags & PF_EO_HANDLED_EVENT;
  wants_drag_ = taken_ && state_.send_drag;
  return result;
}

CallResult Gesture::drag(PF_Point at, bool last) {
  state_.screen_point = at;
  state_.last_time = last;
  PF_EventOutFlags flags = PF_EO_NONE;
  const CallResult result = events_.mouse(PF_Event_DRAG, state_, flags);
  // After the mouse-up no further drag is wanted, whatever the effect asks.
  wants_drag_ = !last && state_.send_drag;
  return result;
}

GestureOutcome play_gesture(WindowEvents& events, const std::vector<PF_Point>& path,
                            PF_Modifiers modifiers) {
  GestureOutcome outcome;
  if (path.empty()) return outcome;
  outcome.result = events.adjust_cursor(path.front(), modifiers);
  // A failed cursor event means no click is sent.
  if (failed(outcome.result)) return outcome;
  Gesture gesture(events, modifiers);
  outcome.result = gesture.click(path.front());
  outcome.taken = gesture.taken();
  const std::size_t last = path.size() - 1;
  // Stops on the first failure, once the effect stops asking for drags, or after the last point;
  // only the last point is sent with last_time.
  for (std::size_t i = 1; i <= last && gesture.wants_drag() && !failed(outcome.result); ++i) {
    outcome.result = gesture.drag(path[i], i == last);
    ++outcome.drags;
  }
  return outcome;
}

std::vector<PF_Point> straight_path(PF_Point from, PF_Point to, int steps) {
  std::vector<PF_Point> path{from};
  // Zero or negative steps give just `from`. Example: (0,0) to (3,0) in 2 steps gives (0,0),
  // (2,0), (3,0), since 1.5 rounds to 2.
  for (int i = 1; i <= steps; ++i) path.push_back(along(from, to, double(i) / steps));
  return path;
}

}  // namespace fxhost
