#pragma once
// The classic Newell teapot as solid triangles, laid out as GLUT lays out its
// solid teapot: spout towards +x, lid up (+y), centred on its height, the
// body's radius equal to the size. Seen from outside, front faces wind
// clockwise, so draw it with glFrontFace(GL_CW).

#include <vector>

namespace tolvek {

struct TeapotVertex {
  float position[3];
  // Outward unit normal.
  float normal[3];
  // The patch parameters.
  float tex_coord[2];
};

// Three vertices per triangle.
std::vector<TeapotVertex> make_solid_teapot_triangles(double size);

// Immediate-mode triangles with normals and texture coordinates. Leaves any
// GL error pending, so that the caller can restore its face winding first.
void draw_solid_teapot(double size);

}  // namespace tolvek
