#include "host/cli/window_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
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

// The part of the layer's output the window shows, in the render's pixels:
// the window's rectangle seen from the layer, kept within the layer's own
// rectangle and the composition's as the layer's translation moves it, the
// most an effect that renders its composition around the layer can fill.
// A window that shows none of that asks for the layer's rectangle, as a
// render does.
PF_Rect shown_part(SceneSession& session, const WindowView& view) {
  SmartRender& smart = session.host().services().area<SmartRender>();
  const PF_Rect whole = smart.whole_output();
  const std::optional<PF_Rect> shown = view.source_shown();
  CompositionHost& composition = session.host().composition();
  const std::optional<std::size_t> layer = composition.effect_layer();
  if (!shown || !layer) return whole;
  const Composition comp = composition.composition();
  const auto ratio = [](const PF_RationalScale& r) { return double(r.num) / r.den; };
  const double dx = ratio(comp.downsample_x), dy = ratio(comp.downsample_y);
  const Matrix4 world = composition.layer_to_world(*layer, session.frame());
  // Whole pixels, held to what a rectangle of the record can say for a
  // layer as far off as the composition allows.
  const auto at = [](double v) {
    constexpr double kLimit = 1 << 30;
    return static_cast<A_long>(std::clamp(std::floor(v), -kLimit, kLimit));
  };
  const PF_Rect around{std::min(whole.left, at(-world.m[12] * dx)),
                       std::min(whole.top, at(-world.m[13] * dy)),
                       std::max(whole.right, at((comp.width - world.m[12]) * dx)),
                       std::max(whole.bottom, at((comp.height - world.m[13]) * dy))};
  const PF_Rect part{std::max(around.left, at(shown->left * dx)),
                     std::max(around.top, at(shown->top * dy)),
                     std::min(around.right, at(std::ceil(shown->right * dx))),
                     std::min(around.bottom, at(std::ceil(shown->bottom * dy)))};
  return part.left < part.right && part.top < part.bottom ? part : whole;
}

// The window and the frame it shows under the overlay.
struct ShownFrame {
  WindowView view;
  RgbaImage picture;
};

// The effect's frame, rendered as `fxhost render` renders it, but for the
// part of its output the window shows, in the window as the host places the
// layer. Without the frame there is nothing honest to draw under the
// overlay, so a failed render fails the command.
RgbaImage frame_in_window(SceneSession& session, const WindowView& view) {
  SmartRender& smart = session.host().services().area<SmartRender>();
  const FrameOutcome outcome =
      smart.render(session.effect(), session.frame(), shown_part(session, view));
  session.fail_on(outcome.result, "the render");
  // A frame of which the effect renders nothing (its layer off the
  // composition) leaves the window clear.
  if (!outcome.output)
    return {view.width(), view.height(),
            std::vector<std::uint8_t>(std::size_t(view.width()) * view.height() * 4, 0)};
  const OutputWorld& out = *outcome.output;
  std::vector<float> argb(std::size_t(out.width()) * out.height() * 4, 0.0f);
  for (A_long y = 0; y < out.height(); ++y)
    for (A_long x = 0; x < out.width(); ++x) {
      const PF_PixelFloat p = out.pixel(x, y);
      float* to = argb.data() + (std::size_t(y) * out.width() + x) * 4;
      to[0] = p.alpha;
      to[1] = p.red;
      to[2] = p.green;
      to[3] = p.blue;
    }
  const Composition comp = session.host().composition().composition();
  const LayerPixels pixels(out.width(), out.height(), std::move(argb));
  return layer_in_window({pixels,
                          {outcome.result_rect.left, outcome.result_rect.top},
                          double(comp.downsample_x.num) / comp.downsample_x.den,
                          double(comp.downsample_y.num) / comp.downsample_y.den},
                         view);
}

// The effect may change its layer as it renders ("Tie to layer" puts
// expressions on the layer's Scale and Rotation at the first frame): a host
// shows the composition as it stands after, and renders again a frame that
// changed under its render.
ShownFrame frame_under_overlay(SceneSession& session, double zoom) {
  CompositionHost& composition = session.host().composition();
  WindowView view = composition_window(composition, session.frame(), zoom);
  RgbaImage picture = frame_in_window(session, view);
  WindowView after = composition_window(composition, session.frame(), zoom);
  if (after.placement() == view.placement()) return {view, std::move(picture)};
  picture = frame_in_window(session, after);
  return {after, std::move(picture)};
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
      : ShownWindow(session, frame_under_overlay(session, zoom)) {}

  const WindowView& view() const { return view_; }
  WindowContext& window() { return window_; }
  WindowEvents& events() { return events_; }

 private:
  ShownWindow(SceneSession& session, ShownFrame shown)
      : view_(shown.view),
        window_(session.host().services().area<Drawing>(), PF_Window_COMP, shown.picture),
        events_(window_, view_, event_call(session)) {
    session.fail_on(events_.draw(), "the draw event");
  }

  WindowView view_;
  WindowContext window_;
  WindowEvents events_;
};

}  // namespace

int overlay(const std::string& plugin, const std::string& scene, A_long frame, double zoom,
            const std::string& out, bool force) {
  check_file_names({{"PLUGIN", plugin}, {"SCENE", scene}, {"-o", out}});
  check_output_file(out, force);
  SceneSession session(plugin, scene, frame);
  require_composition_window_events(session, plugin);
  ShownWindow shown(session, zoom);
  write_output_file(out, shown.window().png(), force);
  std::printf("drew the composition window (%d x %d) to %s\n", shown.view().width(),
              shown.view().height(), out.c_str());
  return session.finish();
}

int drag(const std::string& plugin, const std::string& scene, A_long frame, double zoom,
         const std::vector<PF_Point>& path, PF_Modifiers modifiers, const std::string& out,
         bool force) {
  check_file_names({{"PLUGIN", plugin}, {"SCENE", scene}, {"-o", out}});
  check_output_file(out, force);
  SceneSession session(plugin, scene, frame);
  require_composition_window_events(session, plugin);
  ShownWindow shown(session, zoom);
  const GestureOutcome gesture = play_gesture(shown.events(), path, modifiers);
  session.fail_on(gesture.result, "the gesture");
  const PF_Point from = path.front();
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
