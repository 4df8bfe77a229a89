#pragma once
// One effect instance's surface on the render thread: evaluates the control
// net on the GPU when the net, the layer size, the sample count or the
// tolerance changed, tessellates it every frame and hangs the mesh node
// into the scene graph.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "surface/displacement_settings.h"
#include "surface/point3d.h"
#include "surface/size2d.h"

class TriangleMeshNode;

namespace tolvek {

class ComputeNURBSMeshGPU;
class ComputeTriangleMeshGPU;
class GlEngine;
class IAbort;
class ISGNode;
class OndrafelMeshKnots;
class RenderTarget;

class OndrafelTriangleMesh {
 public:
  OndrafelTriangleMesh();
  virtual ~OndrafelTriangleMesh();
  OndrafelTriangleMesh(const OndrafelTriangleMesh&) = delete;
  OndrafelTriangleMesh& operator=(const OndrafelTriangleMesh&) = delete;

  // Adds a separator holding the new mesh node (after a wireframe node when
  // asked) to the parent.
  void update(GlEngine& engine, const std::shared_ptr<ISGNode>& parent, bool wireframe,
              IAbort& abort, TSize2D<int> layer_size, ComputeNURBSMeshGPU& nurbs,
              ComputeTriangleMeshGPU& tessellator, const DisplacementSettings& displacement,
              const std::shared_ptr<RenderTarget>& height_map, bool adaptive, int max_iterations,
              float tolerance, bool side_walls, int& completed_iterations);

  void set_knots(std::shared_ptr<OndrafelMeshKnots> knots) { knots_ = std::move(knots); }
  void set_requested_sample_count(std::int32_t count) { requested_sample_count_ = count; }
  const std::shared_ptr<RenderTarget>& get_surface_textures() const { return surface_; }
  const std::shared_ptr<TriangleMeshNode>& get_mesh_node() const { return mesh_node_; }

 private:
  bool needs_evaluation(std::uint16_t checksum, TSize2D<int> layer_size, float tolerance) const;

  std::shared_ptr<OndrafelMeshKnots> knots_;
  std::shared_ptr<TriangleMeshNode> mesh_node_;
  std::shared_ptr<RenderTarget> surface_;
  std::int32_t requested_sample_count_ = 10;
  std::int32_t evaluated_sample_count_ = 0;
  float evaluated_tolerance_ = 0.01f;
  std::int32_t completed_iterations_ = 0;
  std::optional<std::uint16_t> evaluated_checksum_;
  std::optional<std::pair<std::int32_t, std::int32_t>> evaluated_layer_size_;
  std::vector<Point3d> bounding_points_;
};

}  // namespace tolvek
