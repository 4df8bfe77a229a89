#pragma once
// Repeated refinement passes over triangles that stay on the GPU: each pass
// reads the previous pass's output from one buffer and writes into the
// other. The caller binds the capturing program and sets its uniforms before
// every pass.

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <memory>

#include "engine/gl_object_name.h"
#include "engine/pbo.h"
#include "engine/render_target.h"

namespace tolvek {

class GlEngine;

class RecursiveTopologyFeedbackTriangles {
 public:
  RecursiveTopologyFeedbackTriangles(GlEngine& engine, std::uint64_t byte_size);
  virtual ~RecursiveTopologyFeedbackTriangles();
  RecursiveTopologyFeedbackTriangles(const RecursiveTopologyFeedbackTriangles&) = delete;
  RecursiveTopologyFeedbackTriangles& operator=(const RecursiveTopologyFeedbackTriangles&) = delete;

  // Two-float vertices and 32-bit indices into buffer 0.
  void run_first_pass(PBO& vertex_buffer, PBO& index_buffer);
  // The last pass's triangles, of floats_per_vertex floats per vertex, into
  // the other buffer.
  void run_next_pass(int floats_per_vertex);
  // The buffer holding the newest triangles, and their count.
  std::shared_ptr<PBO> get_result(GLuint& primitive_count) const;

 private:
  GlQueryName query_;
  // Invariant: read_index_ == 1 - write_index_.
  int read_index_ = 1;
  int write_index_ = 0;
  GLuint previous_primitive_count_ = 0;
  GLuint primitive_count_ = 0;
  std::array<std::shared_ptr<PBO>, 2> buffers_;
  std::shared_ptr<RenderTarget> target_;
};

}  // namespace tolvek
