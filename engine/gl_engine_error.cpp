/*
 * Builds a GlEngineError whose text names the caller's file and line before the message.
 */
#include "engine/gl_engine_error.h"

namespace tolvek {

GlEngineError make_gl_format_error(const char* file, int line, const std::string& text) {
  return GlEngineError("Gl error (" + std::string(file) + ":" + std::to_string(line) +
                       "): " + text);
}

}  // namespace tolvek
