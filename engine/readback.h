#pragma once
// Bringing a rendered frame back to host memory through a pooled pack buffer.

#include <cstdint>
#include <memory>

#include "core/array_accessor.h"
#include "engine/pbo.h"
#include "engine/render_target_interface.h"

namespace tolvek {

class GlEngine;

// Reads the first colour attachment of a single-sampled target into a
// pooled pack buffer, bottom row first, in the host's four-channel format
// of the target's depth. The buffer stays bound to the pack target.
std::shared_ptr<PBO> read_back_render_target(GlEngine& engine, IRenderTarget& target);

// Maps the buffer and views it as rows of width x bytes per pixel. Throws
// PBOOutOfMemoryException when it cannot be mapped and PluginOutOfMemoryError
// "Out of memory." when the view cannot be made. Release the view on the
// render thread (PBOCleanUp).
std::shared_ptr<I2dArrayAccessor> wrap_readback_pbo(std::shared_ptr<PBO> buffer,
                                                    std::uint64_t width, std::uint64_t height,
                                                    int bit_depth);

}  // namespace tolvek
