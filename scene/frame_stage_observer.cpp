/*
 * Waits for all queued GL work with glFinish before reporting a finished stage, but only when an
 * observer is given.
 */
#include "scene/frame_stage_observer.h"

#include <GL/glew.h>

namespace tolvek {

void mark_stage(IFrameStageObserver* stages, const char* stage) {
  if (stages == nullptr) return;
  glFinish();
  stages->stage_done(stage);
}

}  // namespace tolvek
