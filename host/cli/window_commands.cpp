#include "host/cli/window_commands.h"

#include <cstdio>

#include "host/cli/files.h"
#include "host/cli/scene_session.h"
#include "host/core/host_error.h"
#include "host/drawing/drawing.h"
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

// What the composition window shows under the overlay. Until the host renders
// frames, the effect layer's input pixels stand in for its rendered frame;
// this is where the render's output takes their place.
RgbaImage frame_under_overlay(SceneSession& session, const WindowView& view) {
  const Composition comp = session.host().composition().composition();
  const auto layer = session.host().composition().effect_layer();
  if (layer && comp.layers[*layer].pixels)
    return layer_in_window(*comp.layers[*layer].pixels, view);
  RgbaImage nothing{view.width(), view.height(), {}};
  nothing.pixels.assign(std::size_t(view.width()) * view.height() * 4, 0);
  return nothing;
}

// Events to the session's effect at its frame.
EventCall event_call(SceneSession& session) {
  return
      [&session](PF_EventExtra& extra) { return session.effect().event(extra, session.frame()); };
}

}  // namespace

int overlay(const std::string& plugin, const std::string& scene, A_long frame, double zoom,
            const std::string& out) {
  SceneSession session(plugin, scene, frame);
  require_composition_window_events(session, plugin);
  const WindowView view = composition_window(session.host().composition(), frame, zoom);
  WindowContext window(session.host().services().area<Drawing>(), PF_Window_COMP,
                       frame_under_overlay(session, view));
  WindowEvents events(window, view, event_call(session));
  session.fail_on(events.draw(), "the draw event");
  write_output_file(out, window.png());
  std::printf("drew the composition window (%d x %d) to %s\n", view.width(), view.height(),
              out.c_str());
  return session.finish();
}

int drag(const std::string& plugin, const std::string& scene, A_long frame, double zoom,
         PF_Point from, PF_Point to, PF_Modifiers modifiers, int steps, const std::string& out) {
  SceneSession session(plugin, scene, frame);
  require_composition_window_events(session, plugin);
  const WindowView view = composition_window(session.host().composition(), frame, zoom);
  WindowContext window(session.host().services().area<Drawing>(), PF_Window_COMP, view.width(),
                       view.height());
  WindowEvents events(window, view, event_call(session));
  const GestureOutcome gesture = play_gesture(events, from, to, steps, modifiers);
  session.fail_on(gesture.result, "the gesture");
  if (gesture.taken)
    std::printf("the effect took the click at %d,%d; %d drag events\n", from.h, from.v,
                gesture.drags);
  else
    std::printf("the effect did not take the click at %d,%d; nothing was dragged\n", from.h,
                from.v);
  session.save(out);
  std::printf("saved the scene to %s\n", out.c_str());
  return session.finish();
}

}  // namespace fxhost::cli
