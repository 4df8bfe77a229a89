#include "engine/feedback_draw.h"

#include <GL/glew.h>

#include "engine/check_gl.h"

namespace tolvek {
namespace {

// Undoes a draw's vertex array and buffers on every way out, so that a
// failed draw leaves no array enabled over a buffer that later drawing
// would read.
class VertexArrayReset {
 public:
  VertexArrayReset() = default;
  ~VertexArrayReset() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    TOLVEK_CHECK_GL_NOTHROW();
  }
  VertexArrayReset(const VertexArrayReset&) = delete;
  VertexArrayReset& operator=(const VertexArrayReset&) = delete;
};

void set_vertex_array(PBO& vertex_buffer, int floats_per_vertex) {
  glEnableClientState(GL_VERTEX_ARRAY);
  TOLVEK_CHECK_GL();
  vertex_buffer.bind();
  glVertexPointer(floats_per_vertex, GL_FLOAT,
                  static_cast<GLsizei>(floats_per_vertex * sizeof(float)), nullptr);
  TOLVEK_CHECK_GL();
}

}  // namespace

void draw_indexed_triangles(PBO& vertex_buffer, PBO& index_buffer) {
  const VertexArrayReset reset;
  set_vertex_array(vertex_buffer, 2);
  index_buffer.bind();
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(index_buffer.get_spec().size / 4),
                 GL_UNSIGNED_INT, nullptr);
  TOLVEK_CHECK_GL();
}

void draw_array_triangles(PBO& vertex_buffer, std::uint32_t triangle_count, int floats_per_vertex) {
  const VertexArrayReset reset;
  set_vertex_array(vertex_buffer, floats_per_vertex);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(3 * triangle_count));
  TOLVEK_CHECK_GL();
}

}  // namespace tolvek
