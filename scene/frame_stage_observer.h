#pragma once
// Measurements of a frame's stages: an observer is told when each stage's
// GPU work has finished. Without one the frame runs as it always does; with
// one it waits for the GPU at every stage boundary, so that each stage's time
// is its own.

namespace tolvek {

class IFrameStageObserver {
 public:
  virtual ~IFrameStageObserver() = default;
  // Called once per stage run; a stage run several times a frame (one per
  // view) is reported each time under the same name.
  virtual void stage_done(const char* stage) = 0;
};

// Waits for the GPU and tells the observer, when there is one.
void mark_stage(IFrameStageObserver* stages, const char* stage);

}  // namespace tolvek
