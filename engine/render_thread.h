#pragma once
// The product's render thread: the one thread that owns the GlEngine.

#include "engine/basic_render_thread.h"

namespace tolvek {

class GlEngine;

using RenderThread = BasicRenderThread<GlEngine>;

extern template class BasicRenderThread<GlEngine>;

}  // namespace tolvek
