/*
 * Turns the frame's shadowing lights into up to 12 view and projection pairs that frame the
 * scene's bounding sphere. build_shadow_sources gathers the scene's points and fits one sphere to
 * them. It then walks the lights in order and picks, for each light type, how to aim and bound the
 * shadow camera. ShadowCasterParamsCollection runs the builder once, at construction, and serves
 * the results.
 */
#include "scene/shadow_sources.h"

#include <algorithm>
#include <cmath>

#include "scene/scene_graph.h"
#include "scene/shadow_geometry.h"
#include "surface/projection.h"

namespace tolvek {
namespace {

// Far enough along an axis that the direction is the axis itself.
constexpr double kAxisReach = 1e6;
// Wider spot cones than this would waste the map on the rim.
constexpr double kMaxSpotFieldOfView = 140.0;
// This is only a reservation for the gathered points; more may be collected.
constexpr std::size_t kReservedPoints = 800;

struct AxisView {
  Point3d direction;
  Point3d up;
};

// +x, -x, +y, -y, +z, -z: the six faces of a cube around a point light.
constexpr AxisView kAxisViews[6] = {
    {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}},
    {{0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}},
};

Point3d position_of(const ILight& light) {
  const LightVector& p = light.get_position();
  return {p[0], p[1], p[2]};
}

double distance(const Point3d& a, const Point3d& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}

Matrix4d identity() {
  Matrix4d m;
  m.set_identity();
  return m;
}

Matrix4d perspective(double fovy, double near, double far) {
  Matrix4d m = identity();
  multiply_perspective(fovy, 1.0, near, far, m);
  return m;
}

}  // namespace

int build_shadow_sources(const SceneGraph& scene, const ILightCollection& lights,
                         ShadowMatrices& views, ShadowMatrices& projections,
                         std::vector<int>& light_indices, std::vector<double>& source_values) {
  // Both vectors are cleared first, so they hold only the sources of this call, one entry per
  // filled slot.
  light_indices.clear();
  source_values.clear();
  light_indices.reserve(kMaxShadowSources);
  source_values.reserve(kMaxShadowSources);
  std::vector<Point3d> points;
  points.reserve(kReservedPoints);
  scene.collect_points(points);
  const BoundingSphere sphere = compute_bounding_sphere(points);
  const Point3d& c = sphere.centre;
  const double r = sphere.radius;

  int k = 0;
  auto store = [&](int light, double value, const Matrix4d& view, const Matrix4d& projection) {
    views[k] = view;
    projections[k] = projection;
    light_indices.push_back(light);
    source_values.push_back(value);
    ++k;
  };

  for (std::uint64_t i = 0; i < lights.count_lights(); ++i) {
    if (k >= kMaxShadowSources) break;
    const ILight& light = lights.get_light(i);
    if (!(light.get_shadow_density() > 0.0f)) continue;
    const int index = static_cast<int>(i);
    const double value = light.get_shadow_diffusion();
    switch (light.get_type()) {
      case kPointLight: {
        const Point3d p = position_of(light);
        const double d = distance(p, c);
        // One view is enough while the light is more than r√2 from the centre. With r 10, d 15
        // gives 225 > 200: one view of about 67.4 degrees, near 5 and far 25. d 14 gives 196, so
        // the light gets six faces.
        if (d * d > 2.0 * r * r) {
          const double fovy = 2.0 * std::atan2(r, d) * 180.0 / M_PI;
          store(index, value, make_look_at(p, c, {0, 1, 0}), perspective(fovy, d - r, d + r));
          break;
        }
        // Six square 90-degree frusta cover every direction, so they share one projection that
        // reaches past the far side of the sphere.
        const Matrix4d projection = perspective(90.0, lights.get_min_light_distance(), d + r);
        for (const AxisView& axis : kAxisViews) {
          // Slots can run out partway through a light, leaving a point light with fewer than six
          // faces.
          if (k >= kMaxShadowSources) break;
          const Point3d target = {p.x + kAxisReach * axis.direction.x,
                                  p.y + kAxisReach * axis.direction.y,
                                  p.z + kAxisReach * axis.direction.z};
          store(index, value, make_look_at(p, target, axis.up), projection);
        }
        break;
      }
      case kDirectionalLight: {
        const Matrix4d inverse_view = light.get_inverse_view_matrix();
        // The light's z axis, taken at float precision. The view from c towards c − d looks down
        // that axis as the light does, and the orthographic box spans ±r around c on every axis,
        // enclosing the sphere.
        const Point3d d = {static_cast<float>(inverse_view.m[8]),
                           static_cast<float>(inverse_view.m[9]),
                           static_cast<float>(inverse_view.m[10])};
        Matrix4d projection = identity();
        multiply_ortho(-r, r, -r, r, -r, r, projection);
        store(index, value, make_look_at(c, {c.x - d.x, c.y - d.y, c.z - d.z}, {0, 1, 0}),
              projection);
        break;
      }
      case kSpotLight: {
        const double d = distance(position_of(light), c);
        // A spot keeps its own view; only the cone, doubled and capped at 140 degrees, and the far
        // distance d + r come from here.
        const double fovy = std::min(2.0 * light.get_outer_cone_angle(), kMaxSpotFieldOfView);
        store(index, value, light.get_view_matrix(),
              perspective(fovy, lights.get_min_light_distance(), d + r));
        break;
      }
      default:
        store(index, value, identity(), identity());
        break;
    }
  }
  return k;
}

// The builder runs in the initializer of count_, so count_ must stay declared after the arrays and
// vectors it fills.
ShadowCasterParamsCollection::ShadowCasterParamsCollection(const SceneGraph& scene,
                                                           const ILightCollection& lights)
    : count_(build_shadow_sources(scene, lights, views_, projections_, light_indices_,
                                  source_values_)) {}

}  // namespace tolvek
