#pragma once
// A snapshot of one light layer of the composition at a composition time,
// in the host's own terms.
#include <array>
#include <cstdint>

#include "plugin/suite_handler.h"
#include "sdk/aegp_layer_suite.h"
#include "sdk/aegp_light_suite.h"
#include "sdk/aegp_stream_suite.h"
#include "surface/matrix4d.h"

namespace tolvek {

// The suites a light snapshot reads, acquired once for all the lights of a
// frame.
struct LightSuites {
  explicit LightSuites(const PF_InData* in_data);

  ScopedSuite<AEGP_LightSuite2> light;
  ScopedSuite<AEGP_StreamSuite7> stream;
  ScopedSuite<AEGP_LayerSuite5> layer;
};

class Light {
 public:
  // A parallel light of no colour or intensity, with identity matrices; for
  // snapshots filled in by hand.
  Light();
  Light(const LightSuites& suites, AEGP_LayerH layer, const A_Time& comp_time);
  virtual ~Light() = default;
  Light(const Light&) = delete;
  Light& operator=(const Light&) = delete;

  // The host's light type (AEGP_LightType).
  std::int32_t type = AEGP_LightType_PARALLEL;
  // Alpha, red, green, blue, each 0 to 1.
  std::array<double, 4> color{};
  // Percent.
  double intensity = 0.0;
  double shadow_diffusion = 0.0;
  // The host's percentage as a fraction: 1 is 100 %.
  double shadow_darkness = 0.0;
  // Degrees.
  double cone_angle = 0.0;
  // Percent.
  double cone_feather = 0.0;
  bool casts_shadows = false;
  Matrix4d layer_to_world;
  Matrix4d world_to_layer;
};

}  // namespace tolvek
