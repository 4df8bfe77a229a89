#pragma once
// Mapping a buffer object failed for lack of memory. Kept free of GL so the
// render thread can tell it apart without the GL headers.

#include <stdexcept>

namespace tolvek {

class PBOOutOfMemoryException : public std::runtime_error {
 public:
  PBOOutOfMemoryException() : std::runtime_error("glMapBuffer() returned GL_OUT_OF_MEMORY") {}
};

}  // namespace tolvek
