#pragma once
// A frame refused before anything of it is allocated when the driver could
// not hold it: a layer or the output larger than the largest texture or
// render buffer, more samples than the driver has, one of the frame's
// objects larger than the driver holds in one piece, or all of them
// together over the memory budget (GlSizeLimits). Each refusal is one line
// naming what is too large and the limit.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gl_size_limits.h"

namespace tolvek {

// A layer the frame uploads.
struct FrameLayerSize {
  std::string name;  // as the refusal names it: "the effect's layer"
  int width = 0;
  int height = 0;
  // Filtered trilinearly: its mipmaps add a third.
  bool mipmapped = false;
};

struct FrameSizeRequest {
  int width = 0;  // of the output
  int height = 0;
  int bit_depth = 0;
  // The effect's layer first: the height map takes its size.
  std::vector<FrameLayerSize> layers;
  // Of the multisample buffer; not used when peeling.
  int samples = 0;
  bool peeling = false;
  // Several views summed in the accumulation buffer.
  bool views = false;
};

// Bytes of the frame's objects: the layers with their upload buffers and
// the height map, the output target, the read-back buffer, the temporary
// target or the accumulation buffer, the multisample buffer with its depth
// or the peeling buffers, and the tessellation's buffers at their base
// size; and the host's layer and output pixels, which llvmpipe's objects
// share the machine's memory with.
std::uint64_t estimate_frame_bytes(const FrameSizeRequest& request);

// Throws std::runtime_error with the one line when the frame is refused.
void check_frame_size(const FrameSizeRequest& request, const GlSizeLimits& limits,
                      const IGlObjectProbe& probe);

}  // namespace tolvek
