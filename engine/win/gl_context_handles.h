#pragma once
// The engine's window-system handles and the pair that was current before
// the engine last made its own context current. The handles are EGL's
// opaque pointers, kept untyped so that EGL stays out of the engine's
// headers.

namespace tolvek {

struct GlContextHandles {
  void* display = nullptr;
  void* surface = nullptr;
  void* context = nullptr;
  void* saved_display = nullptr;
  void* saved_draw_surface = nullptr;
  void* saved_read_surface = nullptr;
  void* saved_context = nullptr;
};

// Remembers the calling thread's current context, then makes the engine's
// own current. Results are not tested: a failure shows up as GL errors.
void make_current(GlContextHandles& handles);

// Makes the remembered context current again (none, if none was).
void restore_current(const GlContextHandles& handles);

}  // namespace tolvek
