#pragma once
// Runs a draw with rasterisation off and captures the program's feedback
// varyings, as the tessellation passes do.

#include <GL/glew.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/gl_object_name.h"
#include "engine/win/transform_feedback.h"

namespace tolvek::test {

struct Capture {
  std::vector<float> values;
  GLuint primitives = 0;
};

// The program must be bound; `draw` issues the draw call.
inline Capture capture_feedback(GLenum feedback_mode, std::size_t max_floats,
                                const std::function<void()>& draw) {
  GlBufferName buffer;
  GlQueryName query;
  glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER_EXT, buffer.get());
  glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER_EXT,
               static_cast<GLsizeiptr>(max_floats * sizeof(float)), nullptr, GL_STATIC_READ);
  bind_feedback_buffer_offset(GL_TRANSFORM_FEEDBACK_BUFFER_EXT, 0, buffer.get(), 0);
  {
    RasterizerDiscardGuard discard;
    PrimitivesWrittenQueryGuard written(query.get());
    TransformFeedbackGuard feedback(feedback_mode);
    draw();
  }
  Capture capture;
  glGetQueryObjectuiv(query.get(), GL_QUERY_RESULT, &capture.primitives);
  capture.values.resize(max_floats);
  glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER_EXT, 0,
                     static_cast<GLsizeiptr>(max_floats * sizeof(float)), capture.values.data());
  glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER_EXT, 0);
  return capture;
}

// Draws the vertices (three floats each) as `mode` from a client array.
inline void draw_vertices(GLenum mode, const std::vector<float>& xyz) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, xyz.data());
  glDrawArrays(mode, 0, static_cast<GLsizei>(xyz.size() / 3));
  glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace tolvek::test
