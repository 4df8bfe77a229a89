#pragma once

namespace tolvek {

// The edges of a cube of the given edge length centred at the origin, drawn
// as one line loop per face with face normals, as GLUT draws its wire cube.
void draw_wire_cube(double size);

}  // namespace tolvek
