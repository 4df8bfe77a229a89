#pragma once
#include <optional>

#include "host/composition/matrix4.h"

namespace fxhost {

// A layer's transform at one time, after expressions. Scale in percent,
// angles in degrees.
struct LayerTransform {
  Vec3 anchor{0, 0, 0};
  Vec3 position{0, 0, 0};
  Vec3 scale{100, 100, 100};
  Vec3 orientation{0, 0, 0};
  Vec3 rotation{0, 0, 0};  // about x, y, z
  std::optional<Vec3> point_of_interest;
};

Matrix4 layer_to_world(const LayerTransform& t);

}  // namespace fxhost
