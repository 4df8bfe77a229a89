#pragma once
// Turns anisotropic filtering off on a 2D texture for draws that sample it
// in their vertex or geometry stage, and gives the texture its setting back
// afterwards. Those stages have no screen derivatives to steer anisotropy,
// yet llvmpipe still runs its anisotropic path there: many times slower,
// and each sample blurred by about a fifth of a texel.

#include <GL/glew.h>

namespace tolvek {

class VertexStageSamplingGuard {
 public:
  // A texture name of 0 is left alone. Leaves unit 0 active.
  explicit VertexStageSamplingGuard(GLuint texture);
  ~VertexStageSamplingGuard();
  VertexStageSamplingGuard(const VertexStageSamplingGuard&) = delete;
  VertexStageSamplingGuard& operator=(const VertexStageSamplingGuard&) = delete;

 private:
  GLuint texture_;
  GLfloat saved_anisotropy_ = 1.0f;
};

}  // namespace tolvek
