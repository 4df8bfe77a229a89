#pragma once
// The window a draw event is about, as the host makes it for that event: its
// context (the event record's `contextH`) leads through "PF Effect Custom UI
// Suite" to a drawing reference, and what the effect draws lands on the
// window's picture.
//
//   WindowContext window(host.area<Drawing>(), PF_Window_COMP, frame);
//   extra.contextH = window.handle();
//   ... the event command ...
//   window.end_event();
//   write(window.png());
//
// A window lives shorter than the host whose Drawing it was made on.
#include <string>

#include "host/drawing/drawing.h"
#include "host/drawing/rgba_image.h"
#include "sdk/pf_event.h"

namespace fxhost {

class WindowContext {
 public:
  // A transparent window of `width` x `height` pixels, or one showing
  // `background` (a rendered frame, say) at the background's size. HostError
  // for a size that cannot be drawn on.
  WindowContext(Drawing& drawing, PF_WindowType type, int width, int height);
  WindowContext(Drawing& drawing, PF_WindowType type, const RgbaImage& background);
  // Ends the last event first.
  ~WindowContext();
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;

  PF_ContextH handle() { return &context_; }

  // After each event command: every pen, path or image made for this window
  // and not released is a broken rule, and the host lets go of it.
  void end_event();

  RgbaImage picture() const;
  // The picture as the bytes of a PNG file.
  std::string png() const;

 private:
  Drawing& drawing_;
  PF_Context context_;
};

}  // namespace fxhost
