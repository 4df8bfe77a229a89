/*
 * Ping-pongs transform-feedback output between two buffers of byte_size. run_first_pass captures
 * indexed triangles into buffer 0. Each run_next_pass swaps the read and write roles and draws the
 * previous pass's count from the buffer just written. get_result returns the buffer written last.
 */
#include "engine/recursive_topology_feedback_triangles.h"

#include "engine/feedback_draw.h"
#include "engine/feedback_pass.h"
#include "engine/feedback_target.h"
#include "engine/gl_engine.h"

namespace tolvek {

RecursiveTopologyFeedbackTriangles::RecursiveTopologyFeedbackTriangles(GlEngine& engine,
                                                                       std::uint64_t byte_size) {
  target_ = acquire_feedback_target(engine);
  buffers_[0] = acquire_feedback_buffer(engine, byte_size);
  buffers_[1] = acquire_feedback_buffer(engine, byte_size);
}

RecursiveTopologyFeedbackTriangles::~RecursiveTopologyFeedbackTriangles() = default;

void RecursiveTopologyFeedbackTriangles::run_first_pass(PBO& vertex_buffer, PBO& index_buffer) {
  read_index_ = 1;
  write_index_ = 0;
  target_->bind();
  primitive_count_ = run_feedback_pass(query_.get(), *buffers_[write_index_], 0, [&] {
    draw_indexed_triangles(vertex_buffer, index_buffer);
  });
}

void RecursiveTopologyFeedbackTriangles::run_next_pass(int floats_per_vertex) {
  read_index_ = 1 - read_index_;
  write_index_ = 1 - write_index_;
  previous_primitive_count_ = primitive_count_;
  // For example, a first pass of 100 triangles into buffer 0 makes the next pass read 100 from
  // buffer 0 and write into buffer 1, which get_result then returns.
  primitive_count_ = run_feedback_pass(query_.get(), *buffers_[write_index_], 0, [&] {
    draw_array_triangles(*buffers_[read_index_], previous_primitive_count_, floats_per_vertex);
  });
}

std::shared_ptr<PBO> RecursiveTopologyFeedbackTriangles::get_result(GLuint& primitive_count) const {
  primitive_count = primitive_count_;
  return buffers_[write_index_];
}

}  // namespace tolvek
