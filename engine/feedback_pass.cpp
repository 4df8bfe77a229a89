/*
 * Runs one transform feedback capture into a buffer and reads back how many triangles it wrote.
 */
#include "engine/feedback_pass.h"

#include "engine/check_gl.h"
#include "engine/win/transform_feedback.h"

namespace tolvek {

GLuint run_feedback_pass(GLuint query, PBO& receiving, std::ptrdiff_t byte_offset,
                         const std::function<void()>& draw) {
  bind_feedback_buffer_offset(GL_TRANSFORM_FEEDBACK_BUFFER, 0, receiving.get_name(), byte_offset);
  {
    // Ended in reverse order, also when the draw throws.
    TransformFeedbackGuard feedback(GL_TRIANGLES);
    RasterizerDiscardGuard discard;
    PrimitivesWrittenQueryGuard counting(query);
    draw();
  }
  GLuint primitives = 0;
  // GL_QUERY_RESULT waits until the query is available, so this call stalls until the draw has
  // finished.
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
  TOLVEK_CHECK_GL();
  return primitives;
}

}  // namespace tolvek
