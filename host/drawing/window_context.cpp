/*
 * Opens a window in Drawing for the lifetime of this object, keyed by the address of its own
 * PF_Context, and forwards end_event, picture and png to Drawing under that key.
 */
#include "host/drawing/window_context.h"

#include <utility>

namespace fxhost {

WindowContext::WindowContext(Drawing& drawing, PF_WindowType type, int width, int height)
    : drawing_(drawing), context_{type} {
  // A Canvas that cannot be made throws before open runs, leaving Drawing without a window for
  // this context.
  drawing_.open(&context_, Canvas(width, height));
}

WindowContext::WindowContext(Drawing& drawing, PF_WindowType type, const RgbaImage& background)
    : drawing_(drawing), context_{type} {
  drawing_.open(&context_, Canvas(background));
}

WindowContext::~WindowContext() { drawing_.close(&context_); }

void WindowContext::end_event() { drawing_.end_event(&context_); }

RgbaImage WindowContext::picture() const { return drawing_.picture(&context_); }

std::string WindowContext::png() const { return drawing_.png(&context_); }

}  // namespace fxhost
