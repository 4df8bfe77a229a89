/*
 * Holds, for whichever kind was visited, a target whose first texture can be sampled, until
 * release drops it.
 */
#include "scene/conditional_copy_render_target.h"

#include "engine/fast_blit.h"

namespace tolvek {

void ConditionalCopyRenderTarget::visit_render_target(RenderTarget& target) {
  // Aliasing constructor with an empty owner: no reference count is kept and nothing is deleted.
  result_ = std::shared_ptr<RenderTarget>(std::shared_ptr<RenderTarget>(), &target);
}

void ConditionalCopyRenderTarget::visit_render_buffer(RenderBuffer& buffer) {
  result_ = make_resolved_copy(*engine_, buffer);
}

}  // namespace tolvek
