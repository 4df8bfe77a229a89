#pragma once
// Captures one pass of triangles into one pooled buffer; several runs can
// append into it at increasing byte offsets. The caller binds the capturing
// program and sets its uniforms first.

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/gl_object_name.h"
#include "engine/pbo.h"
#include "engine/render_target.h"

namespace tolvek {

class GlEngine;

class SinglePassFeedbackTriangles {
 public:
  SinglePassFeedbackTriangles(GlEngine& engine, std::uint64_t byte_size);
  virtual ~SinglePassFeedbackTriangles();
  SinglePassFeedbackTriangles(const SinglePassFeedbackTriangles&) = delete;
  SinglePassFeedbackTriangles& operator=(const SinglePassFeedbackTriangles&) = delete;

  std::shared_ptr<PBO> run_indexed(PBO& vertex_buffer, PBO& index_buffer, GLuint& primitive_count,
                                   std::ptrdiff_t byte_offset);
  std::shared_ptr<PBO> run_arrays(PBO& vertex_buffer, std::uint32_t triangle_count,
                                  GLuint& primitive_count, int floats_per_vertex,
                                  std::ptrdiff_t byte_offset);

 private:
  GlQueryName query_;
  std::shared_ptr<PBO> buffer_;
  std::shared_ptr<RenderTarget> target_;
};

}  // namespace tolvek
