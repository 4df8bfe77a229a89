#pragma once
// One effect instance's record, built in place inside the host's sequence
// handle. It lives only in memory: it is never flattened. The GPU objects it
// holds die on the render thread, which is why tear-down destroys it there.
#include <array>
#include <cstdint>
#include <memory>

#include "surface/control_point_grid.h"
#include "surface/matrix4d.h"
#include "surface/modeling_transform.h"

namespace tolvek {
class CombinePolyClippingAlpha;
class ComputeNURBSMeshGPU;
class ComputeTriangleMeshGPU;
class OndrafelMeshKnots;
class OndrafelTriangleMesh;
class RenderTarget;
}  // namespace tolvek

struct EffectSequenceData {
  static constexpr std::int32_t kTag = 34610;

  // Creation values; the triangle mesh is the set-up's to make.
  EffectSequenceData();

  // First, so that every lock can check it before trusting the rest.
  std::int32_t tag = kTag;
  // The stored grid with animated points and automatic tangents applied.
  ControlPointGrid grid;
  tolvek::ModelingTransform model_transform;
  Matrix4d camera_projection;
  Matrix4d camera_view;
  // Of the last update.
  float downsample_x = 1.0f;
  float downsample_y = 1.0f;
  // The in-data's width and height at the last update; 0 before the first.
  std::int32_t render_width = 0;
  std::int32_t render_height = 0;
  std::int32_t comp_width = 0;
  std::int32_t comp_height = 0;
  // In full-resolution pixels.
  std::int32_t layer_width = 0;
  std::int32_t layer_height = 0;
  std::int32_t layer_origin_x = 0;
  std::int32_t layer_origin_y = 0;
  // 0 wireframe, 1 full render, 2 depth.
  std::int32_t render_mode = 1;
  // 0 mirror, 1 shaded.
  std::int32_t backside_shade = 0;
  std::int32_t has_backside_layer = 0;
  std::int32_t has_displace_layer = 0;
  // 0 luminance, 1 red, 2 green, 3 blue, 4 alpha.
  std::int32_t displace_channel = 0;
  bool use_alpha_as_mask = true;
  bool polygonal_alpha_clip = false;
  bool premultiply = true;
  // Pixels.
  double displace_height = 20.0;
  float lod_bias = 0.0f;
  float alpha_clip_level = 0.5f;
  float extrude_thickness = 0.0f;
  std::int32_t subdivisions = 40;
  bool adaptive = true;
  std::int32_t max_iterations = 8;
  float tolerance = 0.01f;
  double pre_blur = 0.0;
  // The layer pixel at which the frame the effect renders (the composition's
  // rectangle, seen from the layer) begins: the editor projects grid points
  // into that frame, the host's window mappings take layer pixels.
  std::int32_t frame_origin_x = 0;
  std::int32_t frame_origin_y = 0;
  // The editor's selection rectangle: left, top, right, bottom.
  std::array<std::int32_t, 4> marquee_rect{};
  std::shared_ptr<tolvek::RenderTarget> height_map_target;
  std::shared_ptr<tolvek::OndrafelTriangleMesh> triangle_mesh;
  // The tie-to-layer expressions are to be written at the next render.
  bool tie_pending = true;
  // The control-point parameters are to be rewritten from the grid.
  bool grid_changed = true;
  std::shared_ptr<tolvek::OndrafelMeshKnots> mesh_knots;
  std::shared_ptr<tolvek::ComputeNURBSMeshGPU> nurbs_evaluator;
  std::shared_ptr<tolvek::ComputeTriangleMeshGPU> triangle_evaluator;
  std::shared_ptr<tolvek::CombinePolyClippingAlpha> poly_clipping_alpha;
};
