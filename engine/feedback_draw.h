#pragma once
// Draws of parameter-space triangles from buffer objects, as the feedback
// passes feed them in. Each leaves the vertex array disabled and no array or
// element buffer bound, also when the draw fails.

#include <cstdint>

#include "engine/pbo.h"

namespace tolvek {

// Two-float vertices indexed by 32-bit indices, every index of the buffer.
void draw_indexed_triangles(PBO& vertex_buffer, PBO& index_buffer);

// The first triangle_count triangles of vertices of floats_per_vertex floats
// each (the first two are used), as a feedback pass wrote them.
void draw_array_triangles(PBO& vertex_buffer, std::uint32_t triangle_count, int floats_per_vertex);

}  // namespace tolvek
