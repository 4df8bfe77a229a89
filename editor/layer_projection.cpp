/*
 * Projects grid points to window pixels and takes window pixels back into a plane, building a
 * ProjectionContext on each call from the record's model, camera view and camera projection with
 * the given viewport. Normalised points are scaled by half the layer size on the way out, with
 * depth scaled by the width, and the back mapping divides by the same factors. Layer-space points
 * skip both that scale and the model matrix. All three unprojections share one helper that centres
 * the pixel and applies the inverse of the context's model x view, with an identity model for
 * world units.
 */
#include "editor/layer_projection.h"

#include "editor/fixed_point.h"
#include "surface/projection.h"

namespace tolvek {
namespace {

ProjectionContext context_of(const EffectSequenceData& record, int width, int height) {
  return ProjectionContext(record.model_transform.model, record.camera_view,
                           record.camera_projection, {width, height});
}

// Rounded to the nearest pixel in single precision. The pixel goes on to the
// host as 16.16 fixed point, which holds no more than 16 bits of it.
LayerPoint to_layer_point(const Vec3f& window) {
  // Adding 0.5 before truncation rounds non-negative coordinates to the nearest pixel: 12.6 + 0.5
  // = 13.1 becomes 13. A window z above 0 marks the point as in front.
  return {narrow_window_coordinate(window.x + 0.5f), narrow_window_coordinate(window.y + 0.5f),
          window.z > 0.0f};
}

// The pixel in the plane z = 0 about the viewport's centre, back through
// the inverse of the context's model x view.
Point3d unproject_through(const ProjectionContext& context, int x, int y, int viewport_width,
                          int viewport_height) {
  Vec3f v;
  // With a 1920 x 1080 viewport, pixel (960, 540) becomes (0, 0, 0); integer halving drops the odd
  // pixel of an odd size.
  v.init(static_cast<float>(x - viewport_width / 2), static_cast<float>(y - viewport_height / 2),
         0.0f);
  const Vec3f back = context.transform_by_inverse(v);
  return {back.x, back.y, back.z};
}

}  // namespace

LayerPoint project_point_to_layer(const EffectSequenceData& record, double x, double y, double z,
                                  int viewport_width, int viewport_height, bool normalized) {
  return normalized ? project_normalized_point(record, x, y, z, viewport_width, viewport_height)
                    : project_layer_space_point(record, x, y, z, viewport_width, viewport_height);
}

LayerPoint project_normalized_point(const EffectSequenceData& record, double x, double y, double z,
                                    int viewport_width, int viewport_height) {
  // The depth axis scales with the width.
  Vec3f p;
  // A layer 1920 wide and 1080 high sends grid point (1, -1, 0.5) to (960, -540, 480).
  p.init_from_doubles(0.5 * record.layer_width * x, 0.5 * record.layer_height * y,
                      0.5 * record.layer_width * z);
  return to_layer_point(
      context_of(record, viewport_width, viewport_height).project_point_with_model_view(p));
}

LayerPoint project_layer_space_point(const EffectSequenceData& record, double x, double y, double z,
                                     int viewport_width, int viewport_height) {
  Vec3f p;
  p.init_from_doubles(x, y, z);
  return to_layer_point(
      context_of(record, viewport_width, viewport_height).project_point_with_view(p));
}

Point3d unproject_layer_point(const EffectSequenceData& record, int x, int y, int viewport_width,
                              int viewport_height, BackMapping mapping) {
  switch (mapping) {
    // Any value not named here falls through to the world mapping below, as kWorldUnits does.
    case BackMapping::kGridUnits:
      return unproject_to_normalized_point(record, x, y, viewport_width, viewport_height);
    case BackMapping::kLayerUnits:
      return unproject_to_layer_space_point(record, x, y, viewport_width, viewport_height);
    case BackMapping::kWorldUnits:
      break;
  }
  return unproject_to_world_point(record, x, y, viewport_width, viewport_height);
}

Point3d unproject_to_layer_space_point(const EffectSequenceData& record, int x, int y,
                                       int viewport_width, int viewport_height) {
  return unproject_through(context_of(record, viewport_width, viewport_height), x, y,
                           viewport_width, viewport_height);
}

Point3d unproject_to_world_point(const EffectSequenceData& record, int x, int y, int viewport_width,
                                 int viewport_height) {
  // With an identity model only the camera view is undone, and the layer's model transform plays
  // no part.
  Matrix4d identity;
  identity.set_identity();
  return unproject_through(ProjectionContext(identity, record.camera_view, record.camera_projection,
                                             {viewport_width, viewport_height}),
                           x, y, viewport_width, viewport_height);
}

Point3d unproject_to_normalized_point(const EffectSequenceData& record, int x, int y,
                                      int viewport_width, int viewport_height) {
  const Point3d layer =
      unproject_to_layer_space_point(record, x, y, viewport_width, viewport_height);
  // Undoes the scale of project_normalized_point: a layer-space x of 960 on a 1920-wide layer
  // gives 1, and depth divides by the width as well.
  const float width = static_cast<float>(record.layer_width);
  const float height = static_cast<float>(record.layer_height);
  return {2.0f * static_cast<float>(layer.x) / width, 2.0f * static_cast<float>(layer.y) / height,
          2.0f * static_cast<float>(layer.z) / width};
}

}  // namespace tolvek
