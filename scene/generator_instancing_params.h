#pragma once
// The generator's settings as the instancing node reads them: how many
// copies of the surface to draw and the step each one takes from the last,
// optionally spread by random draws.
#include <cstdint>
#include <memory>

#include "surface/point3d.h"

struct PF_ParamDef;

namespace tolvek {
class RandomNumberGenerator;
}

// The group-wide random settings the three stepped vectors share.
struct GeneratorRandomness {
  tolvek::RandomNumberGenerator& master;
  bool randomize_all;
  double amplitude;  // "Random Amplitude"
};

// One per-instance step with its random spread. Copies share the generator,
// and with it its sequence of draws.
struct RandomizedVector3 {
  Point3d base;
  // Empty when the vector is not randomized.
  std::shared_ptr<tolvek::RandomNumberGenerator> generator;
  double amount = 0.0;

  // Filled from the effect's parameters by the host layer, which defines
  // these two. The base is the triple at `first`; with the own switch or
  // "Randomize All" on, a child of the master (one draw from it) spreads it
  // by factor × amplitude (180 × amplitude for angles).
  void init_from_float_params(PF_ParamDef* const params[], int first, int own_switch,
                              GeneratorRandomness& random, double factor);
  void init_from_angle_params(PF_ParamDef* const params[], int first, int own_switch,
                              GeneratorRandomness& random);
};

namespace tolvek {

class IGeneratorInstancingParams {
 public:
  virtual ~IGeneratorInstancingParams() = default;

  // At least 0.
  virtual std::int32_t count_instances() const = 0;
  // 0 behind the master, 1 in front of it, 2 spread equally from the centre.
  virtual std::int32_t get_distribution_mode() const = 0;
  virtual RandomizedVector3 get_offset_distribution() const = 0;
  // Degrees about x, y and z.
  virtual Point3d get_spiral_rotation() const = 0;
  // Degrees per instance.
  virtual RandomizedVector3 get_rotation_distribution() const = 0;
  virtual Point3d get_uniform_scale() const = 0;
  virtual RandomizedVector3 get_scale_distribution() const = 0;
  virtual double get_opacity_step() const = 0;
};

}  // namespace tolvek
