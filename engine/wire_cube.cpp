/*
 * Draws a cube's edges with immediate-mode GL. Each of the six faces is one line loop through four
 * of the eight unit corners, scaled by half the size, with one normal per face.
 */
#include "engine/wire_cube.h"

#include <GL/glew.h>

#include "engine/check_gl.h"

namespace tolvek {
namespace {

// Unit-cube corners (±1) and, per face, its normal and four corners.
constexpr GLdouble kCorners[8][3] = {{1, 1, 1},  {1, -1, 1},  {1, -1, -1},  {1, 1, -1},
                                     {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}};
constexpr GLdouble kNormals[6][3] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},
                                     {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
// Each row lists indices into kCorners in loop order, and its row number picks the normal in
// kNormals; for example, row 1 {0,3,7,4} holds every corner with y = 1, matching normal (0,1,0).
constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {0, 3, 7, 4}, {0, 4, 5, 1},
                              {4, 7, 6, 5}, {1, 5, 6, 2}, {2, 6, 7, 3}};

}  // namespace

void draw_wire_cube(double size) {
  const double half = size / 2.0;
  for (int face = 0; face < 6; ++face) {
    glBegin(GL_LINE_LOOP);
    glNormal3dv(kNormals[face]);
    for (int corner : kFaces[face]) {
      glVertex3d(kCorners[corner][0] * half, kCorners[corner][1] * half,
                 kCorners[corner][2] * half);
    }
    glEnd();
    TOLVEK_CHECK_GL();
  }
}

}  // namespace tolvek
