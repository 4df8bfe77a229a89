/*
 * Turns a pending GL error into text of the form "file: line description", built in fixed stack
 * buffers. It then either throws that text, with out of memory as its own type, or writes it as
 * error output.
 */
#include "engine/check_gl.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstddef>
#include <cstdio>

#include "core/debug_output.h"
#include "engine/gl_engine_error.h"

namespace tolvek {
namespace {

// Into the caller's buffer, so that reporting allocates nothing.
void describe_into(char* text, std::size_t size, GLenum code) {
  // gluErrorString gives null for codes it does not know. The framebuffer code is one of these, so
  // it gets its own text here.
  if (const GLubyte* glu_text = gluErrorString(code)) {
    std::snprintf(text, size, "%s", reinterpret_cast<const char*>(glu_text));
  } else if (code == GL_INVALID_FRAMEBUFFER_OPERATION) {
    std::snprintf(text, size, "Invalid Framebuffer operation.");
  } else {
    std::snprintf(text, size, "Unknown GL Error. Error code: %u", code);
  }
}

void error_text_into(char* text, std::size_t size, const char* file, int line, GLenum code) {
  // A description longer than 63 characters is cut short by snprintf and is never written past the
  // end of the buffer.
  char description[64];
  describe_into(description, sizeof description, code);
  std::snprintf(text, size, "%s: %d %s", file, line, description);
}

constexpr std::size_t kErrorTextSize = 512;

}  // namespace

std::string describe_gl_error(unsigned int code) {
  char description[64];
  describe_into(description, sizeof description, code);
  return description;
}

void check_gl(const char* file, int line) {
  const GLenum code = glGetError();
  if (code == GL_NO_ERROR) return;
  char text[kErrorTextSize];
  error_text_into(text, sizeof text, file, line, code);
  // The out-of-memory type lets is_out_of_memory on the render thread report this failure as the
  // host's out-of-memory result rather than as text.
  if (code == GL_OUT_OF_MEMORY) throw GlOutOfMemoryError(text);
  throw GlEngineError(text);
}

void check_gl_nothrow(const char* file, int line) {
  const GLenum code = glGetError();
  if (code == GL_NO_ERROR) return;
  char text[kErrorTextSize];
  error_text_into(text, sizeof text, file, line, code);
  debug_output(text, DebugText::kError);
}

}  // namespace tolvek
