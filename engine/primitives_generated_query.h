#pragma once
// Counts the primitives the draws between begin and end generated. Around
// a capture pass that includes those that did not fit into its buffer, so
// compared with the count written it tells whether the buffer was too small.

#include <GL/glew.h>

#include "engine/gl_object_name.h"

namespace tolvek {

class PrimitivesGeneratedQuery {
 public:
  void begin();
  // Ends the count and waits for its result.
  GLuint end();

 private:
  GlQueryName query_;
};

}  // namespace tolvek
