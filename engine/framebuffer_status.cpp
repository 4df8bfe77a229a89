/*
 * Maps framebuffer status codes to messages and checks the framebuffer bound to
 * GL_FRAMEBUFFER_EXT. When that framebuffer is not complete, the check throws GlEngineError. The
 * text query and the check both go through one status read that also checks GL's error flag.
 */
#include "engine/framebuffer_status.h"

#include <GL/glew.h>

#include "engine/check_gl.h"
#include "engine/gl_engine_error.h"

namespace tolvek {

// Any code not listed, including 0, gives "Unknown error!", and the complete status gives "OK".
std::string describe_framebuffer_status(unsigned int status) {
  switch (status) {
    case GL_FRAMEBUFFER_COMPLETE_EXT:
      return "OK";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
      return "Framebuffer incomplete, incomplete attachment!";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
      return "Framebuffer incomplete, missing attachment!";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
      return "Framebuffer incomplete, attached images must have same "
             "dimensions!";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
      return "Framebuffer incomplete, attached images must have same format!";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
      return "Framebuffer incomplete, missing draw buffer!";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
      return "Framebuffer incomplete, missing read buffer!";
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
      return "Unsupported framebuffer format!";
    default:
      return "Unknown error!";
  }
}

namespace {

// The status read goes through the GL error check, so a failing query is reported before any
// status is described.
GLenum bound_framebuffer_status() {
  const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
  TOLVEK_CHECK_GL();
  return status;
}

}  // namespace

std::string framebuffer_status_text() {
  return describe_framebuffer_status(bound_framebuffer_status());
}

void check_framebuffer_complete() {
  const GLenum status = bound_framebuffer_status();
  if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
    throw GlEngineError(describe_framebuffer_status(status));
  }
}

}  // namespace tolvek
