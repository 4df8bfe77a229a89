#pragma once
// The exceptions of the GL engine. A GL or window-system failure travels out
// of a render job as GlEngineError and reaches the host as its text.

#include <stdexcept>
#include <string>

namespace tolvek {

class GlEngineError : public std::runtime_error {
 public:
  explicit GlEngineError(const std::string& message) : std::runtime_error(message) {}
};

// GL_OUT_OF_MEMORY after a call: the text of any GL error, and a type of
// its own so that the host hears of it as its out-of-memory result.
class GlOutOfMemoryError : public GlEngineError {
 public:
  using GlEngineError::GlEngineError;
};

class GlUnknownShaderParameter : public GlEngineError {
 public:
  explicit GlUnknownShaderParameter(const std::string& name)
      : GlEngineError("unknown parameter: " + name) {}
};

// An index or enum a component does not support, named with the caller's
// source position: "Gl error (<file>:<line>): <text>".
GlEngineError make_gl_format_error(const char* file, int line, const std::string& text);

}  // namespace tolvek
