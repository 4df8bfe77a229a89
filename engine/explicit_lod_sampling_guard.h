#pragma once
// Turns anisotropic filtering off on a 2D texture without mipmaps for draws
// that sample it at an explicit level of detail (in vertex and geometry
// stages, and fragment lookups through texture2DLod), and gives the texture
// its setting back afterwards. Such lookups have no coarser level to trade
// against, yet llvmpipe still runs its anisotropic path for them: many times slower, each sample
// blurred by about a fifth of a texel, and where a surface turns edge-on to the camera its probe
// count has no bound, so that a draw never ends.

#include <GL/glew.h>

namespace tolvek {

class ExplicitLodSamplingGuard {
 public:
  // A texture name of 0 is left alone. Leaves unit 0 active.
  explicit ExplicitLodSamplingGuard(GLuint texture);
  ~ExplicitLodSamplingGuard();
  ExplicitLodSamplingGuard(const ExplicitLodSamplingGuard&) = delete;
  ExplicitLodSamplingGuard& operator=(const ExplicitLodSamplingGuard&) = delete;

 private:
  GLuint texture_;
  GLfloat saved_anisotropy_ = 1.0f;
};

}  // namespace tolvek
