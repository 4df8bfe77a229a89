#pragma once
// Events on one window of the effect's custom interface, built as a
// compositing host builds them: the window's context (its drawing
// reference), the mappings of its view, and for the mouse the window point
// and the keys held. After every event the host checks that the effect let go
// of what it drew with. The effect draws through the suites host/drawing
// serves, by the names and versions sdk/drawbot_suites.h fixes: "DRAWBOT
// Draw Suite", "DRAWBOT Supplier Suite", "DRAWBOT Surface Suite" and
// "DRAWBOT Path Suite", each version 1, with "PF Effect Custom UI Suite"
// version 1 for the drawing reference.
#include <functional>
#include <vector>

#include "host/core/call_result.h"
#include "host/drawing/window_context.h"
#include "host/window/window_view.h"

namespace fxhost {

// Sends the event command with `extra`, which the effect may change.
using EventCall = std::function<CallResult(PF_EventExtra& extra)>;

class WindowEvents {
 public:
  // `window` and `view` must outlive this object.
  WindowEvents(WindowContext& window, const WindowView& view, EventCall call);

  // A redraw: the effect draws its overlay onto the window's picture.
  CallResult draw();
  // The mouse at `at` with no button down; `cursor` receives the cursor the
  // effect chose (PF_Cursor_NONE leaves the host's).
  CallResult adjust_cursor(PF_Point at, PF_Modifiers modifiers, PF_CursorType* cursor = nullptr);
  // A click or a drag with `mouse` as the record's mouse part; `mouse` and
  // `flags` receive what the effect left in them.
  CallResult mouse(PF_EventType type, PF_DoClickEventInfo& mouse, PF_EventOutFlags& flags);

 private:
  CallResult send(PF_EventType type, PF_EventExtra& extra);

  WindowContext& window_;
  const WindowView& view_;
  EventCall call_;
};

// One press of the mouse button: a click, then drag events for as long as
// the effect asks for them (`send_drag`), the last of which, the mouse-up,
// comes with `last_time`. What the effect keeps in `continue_refcon` and
// `send_drag` goes unchanged from each event to the next; the keys are held
// throughout.
class Gesture {
 public:
  Gesture(WindowEvents& events, PF_Modifiers modifiers);

  CallResult click(PF_Point at);
  // The effect handled the click.
  bool taken() const { return taken_; }
  // After the click: whether the effect took it and asked for drags; after
  // a drag: whether it asked for the next one.
  bool wants_drag() const { return wants_drag_; }
  CallResult drag(PF_Point at, bool last);

 private:
  WindowEvents& events_;
  PF_DoClickEventInfo state_{};
  bool taken_ = false;
  bool wants_drag_ = false;
};

struct GestureOutcome {
  CallResult result;   // of the first event that failed, else of the last
  bool taken = false;  // the effect took the click
  int drags = 0;       // drag events sent
};

// The mouse comes to the first point of `path` (a cursor event), is pressed
// there, moves to each of the others in turn, one drag event each, and is
// let go at the last. An event that fails, or an effect that wants no more
// drags, ends it early. A path of one point is a click and nothing more.
GestureOutcome play_gesture(WindowEvents& events, const std::vector<PF_Point>& path,
                            PF_Modifiers modifiers);
// From `from` to `to` in `steps` equal steps, halves rounded away from zero
// as a mouse lands on whole pixels: steps + 1 points.
std::vector<PF_Point> straight_path(PF_Point from, PF_Point to, int steps);

}  // namespace fxhost
