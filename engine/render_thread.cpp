/*
 * Holds the one explicit instantiation of BasicRenderThread for GlEngine, which the header's
 * extern template declaration refers to.
 */
#include "engine/render_thread.h"

#include "engine/gl_engine.h"

namespace tolvek {

template class BasicRenderThread<GlEngine>;

}  // namespace tolvek
