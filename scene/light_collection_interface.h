#pragma once
// The lights of one frame, at most 16, with two scene-wide light settings.
#include <cstdint>

#include "scene/light_interface.h"

namespace tolvek {

class ILightCollection {
 public:
  virtual ~ILightCollection() = default;

  virtual std::uint64_t count_lights() const = 0;
  // `index` must be below count_lights().
  virtual const ILight& get_light(std::uint64_t index) const = 0;
  // Degrees.
  virtual double get_min_grazing_angle() const = 0;
  virtual double get_min_light_distance() const = 0;
};

}  // namespace tolvek
