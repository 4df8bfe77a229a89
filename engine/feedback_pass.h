#pragma once
// One captured pass: the draw's triangles go into a buffer at a byte offset
// with rasterisation discarded, and a query counts them.

#include <GL/glew.h>

#include <cstddef>
#include <functional>

#include "engine/pbo.h"

namespace tolvek {

// Returns the number of triangles written.
GLuint run_feedback_pass(GLuint query, PBO& receiving, std::ptrdiff_t byte_offset,
                         const std::function<void()>& draw);

}  // namespace tolvek
