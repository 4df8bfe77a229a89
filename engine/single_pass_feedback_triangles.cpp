/*
 * Captures triangles into one buffer taken from the engine at construction, with a target
 * framebuffer and a query object held for the object's lifetime. Each run binds the target and
 * hands run_feedback_pass the query, the buffer, the byte offset and a draw callback. The
 * primitive count comes back through an out parameter, and both runs return the same buffer.
 */
#include "engine/single_pass_feedback_triangles.h"

#include "engine/feedback_draw.h"
#include "engine/feedback_pass.h"
#include "engine/feedback_target.h"
#include "engine/gl_engine.h"

namespace tolvek {

// The buffer is acquired first and sized to byte_size; the target comes from the engine without a
// size.
SinglePassFeedbackTriangles::SinglePassFeedbackTriangles(GlEngine& engine, std::uint64_t byte_size)
    : buffer_(acquire_feedback_buffer(engine, byte_size)),
      target_(acquire_feedback_target(engine)) {}

SinglePassFeedbackTriangles::~SinglePassFeedbackTriangles() = default;

// The lambda captures the buffers by reference and is only invoked inside run_feedback_pass, while
// they are still alive.
std::shared_ptr<PBO> SinglePassFeedbackTriangles::run_indexed(PBO& vertex_buffer, PBO& index_buffer,
                                                              GLuint& primitive_count,
                                                              std::ptrdiff_t byte_offset) {
  target_->bind();
  primitive_count = run_feedback_pass(query_.get(), *buffer_, byte_offset,
                                      [&] { draw_indexed_triangles(vertex_buffer, index_buffer); });
  return buffer_;
}

// Draws triangle_count unindexed triangles whose vertices are floats_per_vertex floats wide.
std::shared_ptr<PBO> SinglePassFeedbackTriangles::run_arrays(PBO& vertex_buffer,
                                                             std::uint32_t triangle_count,
                                                             GLuint& primitive_count,
                                                             int floats_per_vertex,
                                                             std::ptrdiff_t byte_offset) {
  target_->bind();
  primitive_count = run_feedback_pass(query_.get(), *buffer_, byte_offset, [&] {
    draw_array_triangles(vertex_buffer, triangle_count, floats_per_vertex);
  });
  return buffer_;
}

}  // namespace tolvek
