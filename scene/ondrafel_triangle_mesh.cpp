/*
 * Caches one surface's evaluated GPU textures and its current mesh node. The control net is
 * evaluated only when needs_evaluation finds a difference from the last evaluated checksum, sample
 * count, layer size or tolerance. Tessellation, bounding-point sampling and insertion into the
 * scene run on every update. set_knots must come before update, which dereferences the knots, and
 * the first update always evaluates because no checksum has been stored yet.
 */
#include "scene/ondrafel_triangle_mesh.h"

#include "core/abort.h"
#include "engine/gl_engine.h"
#include "engine/render_target.h"
#include "scene/compute_nurbs_mesh_gpu.h"
#include "scene/compute_triangle_mesh_gpu.h"
#include "scene/knots_textures.h"
#include "scene/scene_node_makers.h"
#include "scene/separator_node.h"
#include "scene/triangle_mesh_node.h"
#include "surface/ondrafel_mesh_knots.h"

namespace tolvek {
namespace {

constexpr std::size_t kReservedBoundingPoints = 800;

std::shared_ptr<SeparatorNode> make_separator_node() { return std::make_shared<SeparatorNode>(); }

}  // namespace

OndrafelTriangleMesh::OndrafelTriangleMesh() { bounding_points_.reserve(kReservedBoundingPoints); }

OndrafelTriangleMesh::~OndrafelTriangleMesh() = default;

// Any one of four differences forces evaluation, and an empty stored checksum or layer size, as
// before the first evaluation, counts as a difference too.
bool OndrafelTriangleMesh::needs_evaluation(std::uint16_t checksum, TSize2D<int> layer_size,
                                            float tolerance) const {
  if (!evaluated_checksum_ || *evaluated_checksum_ != checksum) return true;
  if (requested_sample_count_ != evaluated_sample_count_) return true;
  if (!evaluated_layer_size_ ||
      *evaluated_layer_size_ != std::make_pair(layer_size.width, layer_size.height))
    return true;
  // Written so that a NaN on either side counts as a change.
  return !(evaluated_tolerance_ == tolerance);
}

void OndrafelTriangleMesh::update(GlEngine& engine, const std::shared_ptr<ISGNode>& parent,
                                  bool wireframe, IAbort& abort, TSize2D<int> layer_size,
                                  ComputeNURBSMeshGPU& nurbs, ComputeTriangleMeshGPU& tessellator,
                                  const DisplacementSettings& displacement,
                                  const std::shared_ptr<RenderTarget>& height_map, bool adaptive,
                                  int max_iterations, float tolerance, bool side_walls,
                                  int& completed_iterations) {
  abort.poll();
  // Scaling comes first so the checksum covers the net as it will be evaluated.
  knots_->scale_to_layer(static_cast<unsigned>(layer_size.width),
                         static_cast<unsigned>(layer_size.height));
  const std::uint16_t checksum = knots_->compute_crc16();
  if (needs_evaluation(checksum, layer_size, tolerance)) {
    surface_ = nurbs.compute(engine, *upload_control_net(engine, *knots_));
    evaluated_checksum_ = checksum;
    evaluated_layer_size_ = std::make_pair(layer_size.width, layer_size.height);
    evaluated_tolerance_ = tolerance;
  }
  // The previous mesh node is released before tessellation builds the next one.
  mesh_node_.reset();

  int triangle_count = 0;
  // The iteration count lands in the member, which is copied to the caller's out parameter at the
  // end.
  std::shared_ptr<PBO> vertices = tessellator.compute(
      engine, abort, height_map, *surface_, displacement, adaptive, max_iterations, tolerance,
      side_walls, triangle_count, completed_iterations_);
  bounding_points_.clear();
  knots_->sample_bounding_points(displacement, bounding_points_);
  mesh_node_ = make_triangle_mesh_node(std::move(vertices), triangle_count, bounding_points_);
  // Recorded only after tessellation; a changed request has already forced evaluation above.
  evaluated_sample_count_ = requested_sample_count_;

  std::shared_ptr<SeparatorNode> separator = make_separator_node();
  if (wireframe) separator->add_child(create_scene_node("wireframe"));
  separator->add_child(mesh_node_);
  // Each update adds a fresh separator to the parent.
  parent->add_child(separator);
  completed_iterations = completed_iterations_;
}

}  // namespace tolvek
