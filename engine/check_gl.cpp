#include "engine/check_gl.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <sstream>

#include "core/debug_output.h"
#include "engine/gl_engine_error.h"

namespace tolvek {
namespace {

std::string error_text(const char* file, int line, GLenum code) {
  std::ostringstream text;
  text << file << ": " << line << " " << describe_gl_error(code);
  return text.str();
}

}  // namespace

std::string describe_gl_error(unsigned int code) {
  if (const GLubyte* glu_text = gluErrorString(code)) {
    return reinterpret_cast<const char*>(glu_text);
  }
  if (code == GL_INVALID_FRAMEBUFFER_OPERATION) {
    return "Invalid Framebuffer operation.";
  }
  return "Unknown GL Error. Error code: " + std::to_string(code);
}

void check_gl(const char* file, int line) {
  const GLenum code = glGetError();
  if (code != GL_NO_ERROR) throw GlEngineError(error_text(file, line, code));
}

void check_gl_nothrow(const char* file, int line) {
  const GLenum code = glGetError();
  if (code != GL_NO_ERROR) debug_output(error_text(file, line, code), DebugText::kError);
}

}  // namespace tolvek
