#pragma once
// Watches the passes of one tessellation: what each wrote, what it
// generated (equal unless a buffer was too small) and where its triangles
// are. Told after each pass has finished on the GPU.

#include <GL/glew.h>

#include <cstddef>
#include <memory>

namespace tolvek {

class PBO;

enum class TessellationPass {
  kSubdivision,   // first adaptive pass over the grid
  kRefinement,    // each further adaptive pass
  kAlphaClip,     // tags (s, t, 1 or 2)
  kGridCopy,      // the plain grid, tagged 1, made once and kept
  kBackSide,      // reversed, tags negated
  kSideWalls,     // strips of the border and contour edges
  kFrontSurface,  // mesh vertices from here on
  kBackSurface,
  kSideWallSurface,
};

struct TessellationPassResult {
  TessellationPass pass;
  GLuint written;
  GLuint generated;
  std::shared_ptr<PBO> buffer;
  std::ptrdiff_t byte_offset;
};

class ITessellationObserver {
 public:
  virtual ~ITessellationObserver() = default;
  virtual void pass_started(TessellationPass pass) = 0;
  virtual void pass_finished(const TessellationPassResult& result) = 0;
};

}  // namespace tolvek
