/*
 * Reads the generator group's parameters at fixed offsets from the index of "Instances" and builds
 * the random vectors for offset, rotation and scale. A master generator made from the statistical
 * model and the seed feeds randomize. randomize gives a vector a child generator when its own
 * checkbox or "randomize all" is set, and sets its amount to the vector's factor times the
 * amplitude. Offsets use 100, rotations 180 and scales 0.1 as factors. Opacity and both scales
 * arrive in percent and become factors through 0.01.
 */
#include "plugin/ae_generator_instancing_params.h"

#include <algorithm>

#include "plugin/param_readers.h"

namespace tolvek {
namespace {

// Offsets from "Instances" within the group.
enum GeneratorOffset : int {
  // Each offset is added to `first`; the parameter at `first` itself holds the instance count.
  kOpacity = 1,
  kSpatialDistribution = 2,
  kInstanceOffset = 3,  // x, y, z
  kSpiralRotation = 7,
  kIncrementalRotation = 10,
  kUniformScale = 15,
  kIncrementalScale = 18,
  kStatisticalModel = 23,
  kSeed = 24,
  kAmplitude = 25,
  kRandomizeAll = 26,
  kRandomizeOffset = 27,
  kRandomizeRotations = 28,
  kRandomizeScale = 29,
};

// "Behind Master", "In Front of Master", "Distribute Equally From Center".
constexpr std::int32_t kDistributionModes[] = {0, 1, 2};
// "Normal", "Uniform".
constexpr std::int32_t kGeneratorKinds[] = {RandomNumberGenerator::kNormal,
                                            RandomNumberGenerator::kUniform};

// Spread factors multiplied by the amplitude to give each random vector's amount.
constexpr double kOffsetSpread = 100.0;
constexpr double kScaleSpread = 0.1;

RandomNumberGenerator make_master(PF_ParamDef* const params[], int first) {
  // lookup_popup picks the generator kind from kGeneratorKinds by the "Statistical Model" popup.
  return RandomNumberGenerator(lookup_popup(params, first + kStatisticalModel, kGeneratorKinds),
                               read_slider_param(params, first + kSeed));
}

Point3d scaled(Point3d p, double factor) { return {p.x * factor, p.y * factor, p.z * factor}; }

}  // namespace

AEGeneratorInstancingParams::AEGeneratorInstancingParams(PF_ParamDef* const params[], int first)
    : instance_count_(std::max(read_slider_param(params, first), 0)),
      opacity_step_(0.01 * read_float_param(params, first + kOpacity)),
      distribution_mode_(lookup_popup(params, first + kSpatialDistribution, kDistributionModes)),
      master_(make_master(params, first)) {
  // One GeneratorRandomness serves all three vectors. Each randomized vector draws a child from
  // the same master, so the calls below must keep their order for a seed to repeat its instances.
  GeneratorRandomness random{master_, read_checkbox_param(params, first + kRandomizeAll),
                             read_float_param(params, first + kAmplitude)};
  offset_.init_from_float_params(params, first + kInstanceOffset, first + kRandomizeOffset, random,
                                 kOffsetSpread);
  spiral_rotation_ = read_angle_triple_params(params, first + kSpiralRotation);
  rotation_.init_from_angle_params(params, first + kIncrementalRotation,
                                   first + kRandomizeRotations, random);
  // Percent to factor: 100 becomes 1.0.
  uniform_scale_ = scaled(read_float_triple_params(params, first + kUniformScale), 0.01);
  // The scale's amount is figured from kScaleSpread before the base is rescaled, so only the base
  // changes with the percent conversion.
  scale_.init_from_float_params(params, first + kIncrementalScale, first + kRandomizeScale, random,
                                kScaleSpread);
  // Percent to factor; the spread stays as it is.
  scale_.base = scaled(scale_.base, 0.01);
}

}  // namespace tolvek

namespace {

// The factor for rotations: an amplitude of 0.5 gives an amount of 90.
constexpr double kAngleSpread = 180.0;

void randomize(RandomizedVector3& vector, bool randomized, GeneratorRandomness& random,
               double factor) {
  // || binds tighter than ?:, so either switch alone earns a child generator; with neither, the
  // vector gets nullptr.
  vector.generator = randomized || random.randomize_all
                         ? tolvek::RandomNumberGenerator::make_child(random.master, 0)
                         : nullptr;
  // The amount is set even without a generator. For example, an amplitude of 0.5 on offsets gives
  // 50.
  vector.amount = factor * random.amplitude;
}

}  // namespace

void RandomizedVector3::init_from_float_params(PF_ParamDef* const params[], int first,
                                               int own_switch, GeneratorRandomness& random,
                                               double factor) {
  base = tolvek::read_float_triple_params(params, first);
  randomize(*this, tolvek::read_checkbox_param(params, own_switch), random, factor);
}

void RandomizedVector3::init_from_angle_params(PF_ParamDef* const params[], int first,
                                               int own_switch, GeneratorRandomness& random) {
  base = tolvek::read_angle_triple_params(params, first);
  randomize(*this, tolvek::read_checkbox_param(params, own_switch), random, kAngleSpread);
}
