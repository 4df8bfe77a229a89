#include "host/composition/layer_to_world.h"

namespace fxhost {

Matrix4 layer_to_world(const LayerTransform& t) {
  // A point of the layer (row vector, leftmost factor first) is moved by
  // minus the anchor point, scaled, turned about z, then y, then x by the
  // rotation, then about z, y and x by the orientation, turned so that its
  // +z looks from the position at the point of interest when the layer aims
  // at one, and moved to the position.
  Matrix4 m = Matrix4::translation({-t.anchor[0], -t.anchor[1], -t.anchor[2]}) *
              Matrix4::scaling({t.scale[0] / 100, t.scale[1] / 100, t.scale[2] / 100}) *
              Matrix4::rotation_z(t.rotation[2]) * Matrix4::rotation_y(t.rotation[1]) *
              Matrix4::rotation_x(t.rotation[0]) * Matrix4::rotation_z(t.orientation[2]) *
              Matrix4::rotation_y(t.orientation[1]) * Matrix4::rotation_x(t.orientation[0]);
  if (t.point_of_interest) {
    const Vec3& p = *t.point_of_interest;
    m = m * Matrix4::aiming({p[0] - t.position[0], p[1] - t.position[1], p[2] - t.position[2]});
  }
  return m * Matrix4::translation(t.position);
}

}  // namespace fxhost
