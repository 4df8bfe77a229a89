/*
 * Thin helpers that take a capture buffer or the feedback target from the engine's dedicated
 * pools.
 */
#include "engine/feedback_target.h"

#include "engine/gl_engine.h"

namespace tolvek {

std::shared_ptr<PBO> acquire_feedback_buffer(GlEngine& engine, std::uint64_t byte_size) {
  return engine.get_feedback_buffer_pool().acquire(
      {GL_ARRAY_BUFFER, GL_STREAM_COPY, GL_READ_ONLY, byte_size});
}

std::shared_ptr<RenderTarget> acquire_feedback_target(GlEngine& engine) {
  return engine.acquire_feedback_target();
}

}  // namespace tolvek
