/*
 * Asks the engine's general buffer pool for write-only stream-draw buffers for indices and
 * vertices.
 */
#include "engine/geometry_buffers.h"

#include "engine/gl_engine.h"

namespace tolvek {

std::shared_ptr<PBO> acquire_index_buffer(GlEngine& engine, std::uint64_t index_count) {
  // Four bytes per 32-bit index, so 300 indices take 1200 bytes.
  return engine.acquire_buffer(
      {GL_ELEMENT_ARRAY_BUFFER, GL_STREAM_DRAW, GL_WRITE_ONLY, index_count * 4});
}

std::shared_ptr<PBO> acquire_vertex_buffer(GlEngine& engine, std::uint64_t element_count,
                                           std::uint64_t bytes_per_element) {
  return engine.acquire_buffer(
      {GL_ARRAY_BUFFER, GL_STREAM_DRAW, GL_WRITE_ONLY, element_count * bytes_per_element});
}

}  // namespace tolvek
