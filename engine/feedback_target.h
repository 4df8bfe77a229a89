#pragma once
// What the feedback runners take from the engine's pools: capture buffers
// that stay on the GPU from pass to pass, and a small target to "draw" into
// while rasterisation is discarded.

#include <cstdint>
#include <memory>

#include "engine/pbo.h"
#include "engine/render_target.h"

namespace tolvek {

class GlEngine;

std::shared_ptr<PBO> acquire_feedback_buffer(GlEngine& engine, std::uint64_t byte_size);

// 64 x 64, one 8-bit texture, cleared.
std::shared_ptr<RenderTarget> acquire_feedback_target(GlEngine& engine);

}  // namespace tolvek
