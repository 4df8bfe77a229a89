#include "host/cli/window_commands.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "host/cli/files.h"
#include "host/cli/scene_session.h"
#include "host/core/host_error.h"
#include "host/drawing/drawing.h"
#include "host/render/output_world.h"
#include "host/render/smart_render.h"
#include "host/window/layer_in_window.h"
#include "host/window/window_events.h"

namespace fxhost::cli {

namespace {

// A host sends window events only to an effect that asked for them.
void require_composition_window_events(SceneSession& session, const std::string& plugin) {
  for (const CustomUIRegistration& r : session.host().params().ui_registrations())
    if (r.info.events & PF_CustomEFlag_COMP) return;
  throw HostError(plugin + ": the effect takes no events on the composition window");
}

// What the composition window shows under the overlay: the effect's frame,
// rendered as `fxhost render` renders it. Without the frame there is nothing
// honest to draw under the overlay, so a failed render fails the command; a
// frame of which the effect renders nothing (its layer off the composition)
// leaves the layer clear.
RgbaImage frame_under_overlay(SceneSession& session, const WindowView& view) {
  SmartRender& smart = session.host().services().area<SmartRender>();
  const PF_Rect whole = smart.whole_output();
  const FrameOutcome outcome = smart.render(session.effect(), session.frame(), whole);
  session.fail_on(outcome.result, "the render");
  // The output covers the result rectangle; the rest of the layer stays clear.
  const A_long width = whole.right - whole.left, height = whole.bottom - whole.top;
  std::vector<float> argb(std::size_t(width) * height * 4, 0.0f);
  const OutputWorld* out = outcome.output.get();
  for (A_long y = 0; out && y < out->height(); ++y)
    for (A_long x = 0; x < out->width(); ++x) {
      const A_long u = x + outcome.result_rect.left - whole.left;
      const A_long v = y + outcome.result_rect.top - whole.top;
      if (u < 0 || v < 0 || u >= width || v >= height) continue;
      const PF_PixelFloat p = out->pixel(x, y);
      float* to = argb.data() + (std::size_t(v) * width + u) * 4;
      to[0] = p.alpha;
      to[1] = p.red;
      to[2] = p.green;
      to[3] = p.blue;
    }
  return layer_in_window(LayerPixels(width, height, std::move(argb)), view);
}

// Events to the session's effect at its frame.
EventCall event_call(SceneSession& session) {
  return
      [&session](PF_EventExtra& extra) { return session.effect().event(extra, session.frame()); };
}

// The composition window as the user has it in front of them: the effect's
// frame with the overlay drawn over it. A host shows the window before any
// click can reach it, and the editor hit-tests against what that drawing
// brought up to date (the working grid, the view, the layer's size), so a
// gesture starts from here too.
class ShownWindow {
 public:
  ShownWindow(SceneSession& session, double zoom)
      : view_(composition_window(session.host().composition(), session.frame(), zoom)),
        window_(session.host().services().area<Drawing>(), PF_Window_COMP,
                frame_under_overlay(session, view_)),
        events_(window_, view_, event_call(session)) {
    session.fail_on(events_.draw(), "the draw event");
  }

  const WindowView& view() const { return view_; }
  WindowContext& window() { return window_; }
  WindowEvents& events() { return events_; }

 private:
  WindowView view_;
  WindowContext window_;
  WindowEvents events_;
};

}  // namespace

int overlay(const std::string& plugin, const std::string& scene, A_long frame, double zoom,
            const std::string& out, bool force) {
  SceneSession session(plugin, scene, frame);
  require_composition_window_events(session, plugin);
  ShownWindow shown(session, zoom);
  write_output_file(out, shown.window().png(), force);
  std::printf("drew the composition window (%d x %d) to %s\n", shown.view().width(),
              shown.view().height(), out.c_str());
  return session.finish();
}

int drag(const std::string& plugin, const std::string& scene, A_long frame, double zoom,
         PF_Point from, PF_Point to, PF_Modifiers modifiers, int steps, const std::string& out,
         bool force) {
  SceneSession session(plugin, scene, frame);
  require_composition_window_events(session, plugin);
  ShownWindow shown(session, zoom);
  const GestureOutcome gesture = play_gesture(shown.events(), from, to, steps, modifiers);
  session.fail_on(gesture.result, "the gesture");
  if (gesture.taken)
    std::printf("the effect took the click at %d,%d; %d drag events\n", from.h, from.v,
                gesture.drags);
  else
    std::printf("the effect did not take the click at %d,%d; nothing was dragged\n", from.h,
                from.v);
  session.save(out, force);
  std::printf("saved the scene to %s\n", out.c_str());
  return session.finish();
}

}  // namespace fxhost::cli
