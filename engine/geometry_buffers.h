#pragma once
// Pooled buffers the tessellation set-up fills with triangles: 32-bit
// indices, and vertices of a caller-given size.

#include <cstdint>
#include <memory>

#include "engine/pbo.h"

namespace tolvek {

class GlEngine;

std::shared_ptr<PBO> acquire_index_buffer(GlEngine& engine, std::uint64_t index_count);

std::shared_ptr<PBO> acquire_vertex_buffer(GlEngine& engine, std::uint64_t element_count,
                                           std::uint64_t bytes_per_element);

}  // namespace tolvek
