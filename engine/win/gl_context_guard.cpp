/*
 * Creates an off-screen EGL context for desktop OpenGL on Mesa's surfaceless platform: the display
 * is opened, a config chosen, a pbuffer surface and compatibility context made and made current,
 * then GLEW loaded. The guard owns the handles; release unbinds and destroys the context and
 * surface but never terminates the display.
 */
#include "engine/win/gl_context_guard.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glew.h>

#include "engine/gl_engine_error.h"

namespace tolvek {
namespace {

constexpr EGLint kSurfaceSize = 50;

[[noreturn]] void fail() { throw GlEngineError("OS specific calls failed!"); }

EGLDisplay open_display() {
  // The platform-display entry point is an extension, so it is looked up at run time; a missing
  // one throws.
  const auto get_platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (get_platform_display == nullptr) fail();
  EGLDisplay display =
      get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  // Initialising a display that another engine already uses is harmless;
  // terminating it never happens, since that would end the other's context.
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    fail();
  }
  return display;
}

EGLConfig choose_config(EGLDisplay display) {
  const EGLint attributes[] = {EGL_SURFACE_TYPE,
                               EGL_PBUFFER_BIT,
                               EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_BIT,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_ALPHA_SIZE,
                               8,
                               EGL_DEPTH_SIZE,
                               8,
                               EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) {
    fail();
  }
  return config;
}

// Nulls each handle after destroying it, so a second call, or one after a partly failed create,
// does nothing more.
void release(GlContextHandles& handles) {
  if (handles.context != nullptr) {
    // The context is released from this thread first when it is current here, before destruction.
    if (eglGetCurrentContext() == handles.context) {
      eglMakeCurrent(handles.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(handles.display, handles.context);
    handles.context = nullptr;
  }
  if (handles.surface != nullptr) {
    eglDestroySurface(handles.display, handles.surface);
    handles.surface = nullptr;
  }
}

void create(GlContextHandles& handles) {
  handles.display = open_display();
  // The API is bound before the context is made, as eglCreateContext uses the API bound at that
  // time.
  if (!eglBindAPI(EGL_OPENGL_API)) fail();
  const EGLConfig config = choose_config(handles.display);
  // Without a surface the default framebuffer is incomplete and every draw
  // to it fails.
  const EGLint surface_attributes[] = {EGL_WIDTH, kSurfaceSize, EGL_HEIGHT, kSurfaceSize, EGL_NONE};
  handles.surface = eglCreatePbufferSurface(handles.display, config, surface_attributes);
  if (handles.surface == EGL_NO_SURFACE) fail();
  const EGLint context_attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                       EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  handles.context = eglCreateContext(handles.display, config, EGL_NO_CONTEXT, context_attributes);
  if (handles.context == EGL_NO_CONTEXT) fail();
  make_current(handles);
  // The result of make_current is checked by asking EGL which context is current.
  if (eglGetCurrentContext() != handles.context) fail();
  // Without an X display GLEW reports a failure after it has loaded every
  // GL entry point; users test for the entry points they need instead.
  glewInit();
}

}  // namespace

GlContextGuard::GlContextGuard() : handles_(new GlContextHandles()) {
  try {
    // A throwing constructor runs no destructor, so whatever create made before failing is
    // released here.
    create(*handles_);
  } catch (...) {
    release(*handles_);
    throw;
  }
}

GlContextGuard::~GlContextGuard() { release(*handles_); }

// Qualified with the namespace, as the member of the same name would otherwise hide the free
// function.
void GlContextGuard::make_current() { tolvek::make_current(*handles_); }

void GlContextGuard::restore_current() { tolvek::restore_current(*handles_); }

}  // namespace tolvek
