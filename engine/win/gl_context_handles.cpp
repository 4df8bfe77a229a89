/*
 * Swaps the engine's EGL context in around its work and back out again: make_current records what
 * the calling thread had current, then binds the engine's context, and restore_current binds that
 * record again, so calls must come in that order.
 */
#include "engine/win/gl_context_handles.h"

#include <EGL/egl.h>

namespace tolvek {

void make_current(GlContextHandles& handles) {
  handles.saved_display = eglGetCurrentDisplay();
  handles.saved_draw_surface = eglGetCurrentSurface(EGL_DRAW);
  handles.saved_read_surface = eglGetCurrentSurface(EGL_READ);
  handles.saved_context = eglGetCurrentContext();
  eglMakeCurrent(handles.display, handles.surface, handles.surface, handles.context);
}

void restore_current(const GlContextHandles& handles) {
  if (handles.saved_context == EGL_NO_CONTEXT) {
    eglMakeCurrent(handles.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    return;
  }
  eglMakeCurrent(handles.saved_display, handles.saved_draw_surface, handles.saved_read_surface,
                 handles.saved_context);
}

}  // namespace tolvek
