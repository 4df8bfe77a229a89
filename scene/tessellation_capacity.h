#pragma once
// How many triangles the tessellation passes may produce, and how large the
// buffers that receive them must be so that none is ever dropped. A
// subdivision pass at most quadruples its input, the alpha clip at most
// doubles it, the back side copies it, and the final pass turns every
// topology triangle into one mesh triangle.

#include <cstdint>
#include <string>

#include "surface/mesh_vertex.h"

namespace tolvek {

constexpr std::uint64_t kTopologyTriangleBytes = 36;  // three (s, t, tag)
constexpr std::uint64_t kMeshTriangleBytes = 3 * sizeof(MeshVertex);
constexpr std::uint64_t kFinalBufferBytes = std::uint64_t{1} << 28;
// The most the final buffer may grow to, 2^30 bytes (four of its base
// size): 6391320 mesh triangles. The largest tessellations the parameters
// allow (extruded, refined, with contour walls) would ask for several times
// that; such a frame fails with mesh_too_large_message instead.
constexpr std::uint64_t kFinalBufferLimitBytes = std::uint64_t{1} << 30;
constexpr std::uint64_t kMaxMeshTriangles = kFinalBufferLimitBytes / kMeshTriangleBytes;

// Triangles the final buffer's base size holds; with side walls half of it
// for the front, less the border walls of an unrefined grid. Refinement
// stops once a pass reaches a quarter of it.
std::uint32_t triangle_capacity(int subdivisions, bool side_walls);

// The most triangles a pass of the ping-pong buffers can receive: the
// adaptive road (first pass, refinement under the quarter rule, alpha clip)
// or the alpha clip of the plain grid. Never less than the capacity.
std::uint64_t adaptive_topology_triangles(int subdivisions, int max_iterations,
                                          std::uint32_t capacity);
std::uint64_t clipped_grid_triangles(int subdivisions, std::uint32_t capacity);

// The final buffer for that many mesh triangles, in whole multiples of the
// base size so that frames of similar counts share pooled buffers.
std::uint64_t final_buffer_bytes(std::uint64_t triangles);

// One line saying that a mesh of that many triangles is over the limit, and
// what lowers it.
std::string mesh_too_large_message(std::uint64_t triangles, std::uint64_t limit);

}  // namespace tolvek
