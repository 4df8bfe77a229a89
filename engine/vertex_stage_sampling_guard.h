#pragma once
// The tessellation samples the height map in its vertex and geometry
// stages, where there are no screen derivatives to steer anisotropic
// filtering. llvmpipe still runs its anisotropic path there, which is many
// times slower and blurs each sample by about a fifth of a texel, moving
// the alpha contour. This guard turns anisotropy off for the tessellation
// and gives the texture its setting back afterwards.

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
