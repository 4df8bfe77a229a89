#pragma once
// The visible light layers of the effect's composition at the effect's
// composition time, in the composition's layer order.
#include <cstddef>
#include <memory>
#include <vector>

#include "plugin/light.h"

namespace tolvek {

// The lighting shader's limit.
inline constexpr std::size_t kMaxLightCount = 16;

// Throws the too-many-lights PluginError when `count` lights are more than
// the shader takes.
void check_light_count(std::size_t count);

class AELightArray {
 public:
  // Throws the too-many-lights PluginError for more than kMaxLightCount.
  explicit AELightArray(const PF_InData* in_data);
  // Snapshots made elsewhere, taken as they are.
  explicit AELightArray(std::vector<std::shared_ptr<Light>> lights) : lights_(std::move(lights)) {}
  virtual ~AELightArray() = default;

  const std::vector<std::shared_ptr<Light>>& lights() const { return lights_; }

 private:
  std::vector<std::shared_ptr<Light>> lights_;
};

}  // namespace tolvek
