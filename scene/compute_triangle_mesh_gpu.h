#pragma once
// Tessellates the evaluated surface on the GPU. Topology passes capture
// triangles of (s, t) parameters over a jittered (n + 1)² grid: optional
// adaptive refinement driven by the height map's relief, clipping at its
// alpha contour, and for the extruded sheet a reversed back side and side
// walls. A final pass evaluates every topology vertex on the surface
// textures and captures 56-byte mesh vertices, three per triangle.

#include <GL/glew.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/pbo.h"
#include "scene/tessellation_observer.h"
#include "surface/displacement_settings.h"

namespace tolvek {

class GlEngine;
class IAbort;
class PrimitivesGeneratedQuery;
class RenderTarget;
class TessellationPrograms;

class ComputeTriangleMeshGPU {
 public:
  // Fills the grid buffers once.
  ComputeTriangleMeshGPU(GlEngine& engine, std::shared_ptr<TessellationPrograms> programs,
                         int subdivisions);
  virtual ~ComputeTriangleMeshGPU();
  ComputeTriangleMeshGPU(const ComputeTriangleMeshGPU&) = delete;
  ComputeTriangleMeshGPU& operator=(const ComputeTriangleMeshGPU&) = delete;

  // Without a height-map target the surface is displaced by the bias alone
  // and nothing is clipped. The surface target holds position, dF/ds and
  // dF/dt in its three textures, (n + 1)² samples each. Returns the mesh
  // vertices: the front, then with side walls the back (as many triangles)
  // and the walls.
  std::shared_ptr<PBO> compute(GlEngine& engine, IAbort& abort,
                               const std::shared_ptr<RenderTarget>& height_map,
                               const RenderTarget& surface,
                               const DisplacementSettings& displacement, bool adaptive,
                               int max_iterations, float tolerance, bool side_walls,
                               int& triangle_count, int& completed_iterations);

  int get_subdivisions() const { return subdivisions_; }
  // Null for none. The observer must outlive the calls of compute.
  void set_observer(ITessellationObserver* observer) { observer_ = observer; }

 private:
  struct PassOutput {
    std::shared_ptr<PBO> buffer;
    GLuint written = 0;
    std::ptrdiff_t byte_offset = 0;
  };
  // Runs one capture pass, counting what it generated, and reports it.
  PassOutput run_pass(TessellationPass pass, PrimitivesGeneratedQuery& generated,
                      GLuint& generated_count, const std::function<PassOutput()>& run);

  std::shared_ptr<TessellationPrograms> programs_;
  int subdivisions_;
  std::shared_ptr<PBO> grid_vertices_;
  std::shared_ptr<PBO> grid_indices_;
  std::shared_ptr<PBO> cached_copy_;
  std::uint32_t cached_copy_count_ = 0;
  ITessellationObserver* observer_ = nullptr;
};

}  // namespace tolvek
