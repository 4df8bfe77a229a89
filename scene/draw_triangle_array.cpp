/*
 * Draws a buffer of interleaved MeshVertex records as a triangle list through fixed-function
 * client arrays: position, normal, and texture coordinates 0 to 2, the last two carrying tangent
 * and binormal. MeshArrays enables the arrays in its constructor and disables them in its
 * destructor, so the draw in between is always bracketed by set-up and teardown.
 */
#include "scene/draw_triangle_array.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>

#include "engine/check_gl.h"
#include "engine/pbo.h"
#include "surface/mesh_vertex.h"

namespace tolvek {
namespace {

constexpr GLsizei kStride = sizeof(MeshVertex);

// With a buffer bound, array pointers are byte offsets into that buffer, passed as pointers.
const GLvoid* at_offset(std::uintptr_t bytes) { return reinterpret_cast<const GLvoid*>(bytes); }

void enable_texture_coordinates(GLenum unit, GLint size, std::uintptr_t offset) {
  glClientActiveTexture(unit);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(size, GL_FLOAT, kStride, at_offset(offset));
}

// Undoes the array set-up on every way out, so that a failed draw does not
// leave arrays behind that later immediate-mode drawing would read.
class MeshArrays {
 public:
  explicit MeshArrays(PBO& vertices) {
    vertices.bind();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, kStride, at_offset(offsetof(MeshVertex, position)));
    enable_texture_coordinates(GL_TEXTURE0, 2, offsetof(MeshVertex, u));
    glNormalPointer(GL_FLOAT, kStride, at_offset(offsetof(MeshVertex, normal)));
    enable_texture_coordinates(GL_TEXTURE1, 3, offsetof(MeshVertex, tangent));
    enable_texture_coordinates(GL_TEXTURE2, 3, offsetof(MeshVertex, binormal));
    // Both the active and the client-active unit go back to 0, so later binds and coordinate
    // pointers hit unit 0.
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
  }
  ~MeshArrays() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
      glClientActiveTexture(unit);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Unbinding the array buffer keeps later client-array calls from reading offsets into this
    // mesh.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  MeshArrays(const MeshArrays&) = delete;
  MeshArrays& operator=(const MeshArrays&) = delete;
};

}  // namespace

void draw_triangle_array(PBO& vertices, int triangle_count) {
  MeshArrays arrays(vertices);
  check_gl("draw_triangle_array", __LINE__);
  // Three vertices per triangle: 10 triangles read vertices 0 to 29.
  glDrawArrays(GL_TRIANGLES, 0, 3 * triangle_count);
  check_gl("draw_triangle_array", __LINE__);
}

}  // namespace tolvek
