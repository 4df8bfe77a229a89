#pragma once
// GLSL sources of the tessellation programs. The topology stages work on
// triangles of (s, t) parameters; the surface stage evaluates them on the
// surface textures and displaces them. Sources with a height map sample
// "vheight_map"; without one they displace by "disp_map_bias" alone.

#include <string>

namespace tolvek {

// Fragment stage of every tessellation program: rasterisation is discarded.
std::string make_white_fragment_source();

// The flat point (s, t, 0) displaced along -z, with the height map's alpha.
std::string make_subdivision_vertex_source(int bit_depth, bool height_map);

// Splits edges that cross the alpha threshold or whose displaced middle
// strays from the chord by more than "distance_threshold".
std::string make_subdivision_geometry_source(int bit_depth, bool height_map);

// Cuts triangles at the alpha threshold; contour points are tagged 2.
std::string make_alpha_clip_geometry_source();

// The mesh vertex of a topology vertex (s, t, tag). Side walls take their
// shading normal from the slope of the height map and have no tangent
// frame.
std::string make_surface_vertex_source(int bit_depth, bool height_map, bool side_wall);

}  // namespace tolvek
