#include "engine/feedback_draw.h"

#include <GL/glew.h>

#include "engine/check_gl.h"

namespace tolvek {

void draw_indexed_triangles(PBO& vertex_buffer, PBO& index_buffer) {
  glEnableClientState(GL_VERTEX_ARRAY);
  TOLVEK_CHECK_GL();
  vertex_buffer.bind();
  glVertexPointer(2, GL_FLOAT, 2 * sizeof(float), nullptr);
  TOLVEK_CHECK_GL();
  index_buffer.bind();
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(index_buffer.get_spec().size / 4),
                 GL_UNSIGNED_INT, nullptr);
  TOLVEK_CHECK_GL();
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  TOLVEK_CHECK_GL();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  TOLVEK_CHECK_GL();
  glDisableClientState(GL_VERTEX_ARRAY);
  TOLVEK_CHECK_GL();
}

void draw_array_triangles(PBO& vertex_buffer, std::uint32_t triangle_count, int floats_per_vertex) {
  glEnableClientState(GL_VERTEX_ARRAY);
  TOLVEK_CHECK_GL();
  vertex_buffer.bind();
  glVertexPointer(floats_per_vertex, GL_FLOAT,
                  static_cast<GLsizei>(floats_per_vertex * sizeof(float)), nullptr);
  TOLVEK_CHECK_GL();
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(3 * triangle_count));
  TOLVEK_CHECK_GL();
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  TOLVEK_CHECK_GL();
  glDisableClientState(GL_VERTEX_ARRAY);
  TOLVEK_CHECK_GL();
}

}  // namespace tolvek
