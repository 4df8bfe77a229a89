/*
 * Adapts each snapshot in order and falls back to one AmbientLight, so count_lights is never zero
 * and get_light(0) is always valid.
 */
#include "plugin/ae_light_collection_adaptor.h"

#include "plugin/ae_light_adaptor.h"
#include "plugin/ambient_light.h"

namespace tolvek {

AELightCollectionAdaptor::AELightCollectionAdaptor(const AELightArray& lights,
                                                   double min_grazing_angle,
                                                   double min_light_distance)
    : min_grazing_angle_(min_grazing_angle), min_light_distance_(min_light_distance) {
  for (const std::shared_ptr<Light>& light : lights.lights())
    lights_.push_back(std::make_shared<AELightAdaptor>(*light));
  if (lights_.empty()) lights_.push_back(std::make_shared<AmbientLight>());
}

}  // namespace tolvek
