#pragma once
// Framebuffer-to-framebuffer copies: the multisample resolve and the
// single-sample copy of a render buffer that accumulation can sample.

#include <memory>

#include "engine/render_target_interface.h"

namespace tolvek {

class GlEngine;
class RenderBuffer;
class RenderTarget;

// Colour only, nearest, over the source's size; leaves both framebuffers
// bound to their read and draw targets.
void fast_blit(IRenderTarget& source, IRenderTarget& destination);

// A pooled single-sample target of the source's size and depth holding its
// resolved image.
std::shared_ptr<RenderTarget> make_resolved_copy(GlEngine& engine, RenderBuffer& source);

}  // namespace tolvek
