#pragma once
// Tessellates the evaluated surface on the GPU. Topology passes capture
// triangles of (s, t) parameters over a jittered (n + 1)² grid: optional
// adaptive refinement driven by the height map's relief, clipping at its
// alpha contour, and for the extruded sheet a reversed back side and side
// walls. A final pass evaluates every topology vertex on the surface
// textures and captures its mesh vertices (MeshVertex), three per triangle.

#include <GL/glew.h>

#include <cstdint>
#include <memory>

#include "engine/pbo.h"
#include "scene/tessellation_observer.h"
#include "scene/tessellation_run.h"
#include "surface/displacement_settings.h"

namespace tolvek {

class GlEngine;
class IAbort;
class RecursiveTopologyFeedbackTriangles;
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
  // The most triangles a mesh may have, kMaxMeshTriangles unless lowered: a
  // call of compute whose mesh would need more throws std::runtime_error
  // (mesh_too_large_message) before it asks for that buffer.
  void set_mesh_triangle_limit(std::uint64_t limit) { mesh_triangle_limit_ = limit; }

 private:
  using Output = TessellationRun::Output;
  using Recursive = std::unique_ptr<RecursiveTopologyFeedbackTriangles>;

  // The front topology of each road, tagged (s, t, code). The recursive
  // runner is kept for the back side.
  Output refine_and_clip(TessellationRun& run, IAbort& abort, Recursive& recursive,
                         int max_iterations, std::uint32_t capacity, int& completed_iterations);
  Output clip_grid(TessellationRun& run, Recursive& recursive, std::uint32_t capacity);
  Output copy_grid(TessellationRun& run);
  // The mesh vertices of the front alone, or of the extruded sheet.
  std::shared_ptr<PBO> surface_mesh(TessellationRun& run, const Output& front, int& triangle_count);
  std::shared_ptr<PBO> extruded_mesh(TessellationRun& run,
                                     RecursiveTopologyFeedbackTriangles* recursive,
                                     const Output& front, std::uint32_t capacity,
                                     int& triangle_count);
  void require_mesh_room(std::uint64_t triangles) const;

  std::shared_ptr<TessellationPrograms> programs_;
  int subdivisions_;
  std::shared_ptr<PBO> grid_vertices_;
  std::shared_ptr<PBO> grid_indices_;
  std::shared_ptr<PBO> cached_copy_;
  std::uint32_t cached_copy_count_ = 0;
  ITessellationObserver* observer_ = nullptr;
  std::uint64_t mesh_triangle_limit_;
};

}  // namespace tolvek
