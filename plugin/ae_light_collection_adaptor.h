#pragma once
// The lights of one frame with the two scene-wide light settings.
#include <memory>
#include <vector>

#include "plugin/ae_light_array.h"
#include "scene/light_collection_interface.h"

namespace tolvek {

class AELightCollectionAdaptor : public ILightCollection {
 public:
  // One adapted light per snapshot in the array's order, or the white
  // ambient light when the array is empty. The settings are the values of
  // "Min Light Grazing Angle" (degrees) and "Light/Object Min Distance".
  AELightCollectionAdaptor(const AELightArray& lights, double min_grazing_angle,
                           double min_light_distance);

  std::uint64_t count_lights() const override { return lights_.size(); }
  const ILight& get_light(std::uint64_t index) const override { return *lights_[index]; }
  double get_min_grazing_angle() const override { return min_grazing_angle_; }
  double get_min_light_distance() const override { return min_light_distance_; }

 private:
  std::vector<std::shared_ptr<ILight>> lights_;
  double min_grazing_angle_;
  double min_light_distance_;
};

}  // namespace tolvek
