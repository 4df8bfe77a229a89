/*
 * Makes a throwaway off-screen OpenGL context on the surfaceless Mesa platform and reads its
 * renderer and version strings. Any failed step returns the info as filled so far, which before
 * the strings are read means both texts empty.
 */
#include "host/cli/gl_info.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

namespace fxhost::cli {

GlInfo query_gl_info() {
  GlInfo info;
  // Fetched at run time, as an extension entry point; without it no surfaceless display can be
  // opened.
  auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!get_display) return info;
  EGLDisplay display = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return info;
  // The display is left initialised: terminating it would end every other
  // context on it in this process, the plug-in's among them.
  if (!eglBindAPI(EGL_OPENGL_API)) return info;
  const EGLint config_attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                   EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config;
  EGLint count = 0;
  if (!eglChooseConfig(display, config_attribs, &config, 1, &count) || count < 1) return info;
  // A 1 x 1 pbuffer suffices: the strings need only a current context, no drawing.
  const EGLint surface_attribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, surface_attribs);
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
  if (surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT &&
      eglMakeCurrent(display, surface, surface, context)) {
    if (auto* r = glGetString(GL_RENDERER)) info.renderer = reinterpret_cast<const char*>(r);
    if (auto* v = glGetString(GL_VERSION)) info.version = reinterpret_cast<const char*>(v);
    // Released before destruction so no context is left current on this thread after the call.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  // Each object is destroyed only if it was made, so a half-made pair (surface without context, or
  // the reverse) is still freed.
  if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
  if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
  return info;
}

}  // namespace fxhost::cli
