// The generator's settings read from the deliverable's parameters, starting
// from the defaults its parameter set-up declares.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "effect_params.h"
#include "plugin/ae_generator_instancing_params.h"
#include "support/named_case.h"
#include "surface/random_number_generator.h"

namespace tolvek {
namespace {

using P = EffectParamIndex;

// Compares each axis exactly, and `what` names the failing triple in the failure message.
void expect_triple(const Point3d& p, double x, double y, double z, const char* what) {
  EXPECT_DOUBLE_EQ(p.x, x) << what;
  EXPECT_DOUBLE_EQ(p.y, y) << what;
  EXPECT_DOUBLE_EQ(p.z, z) << what;
}

class GeneratorParams : public ::testing::Test {
 protected:
  // Builds the settings afresh from the current parameter values, starting at the instance-count
  // index, so a test changes params_ before it reads.
  AEGeneratorInstancingParams read() {
    return AEGeneratorInstancingParams(params_.get(), P::kInstances);
  }

  fxhost::HostServices host_;
  EffectParams params_{host_};
};

// With untouched parameters: one instance, an offset base of (0, 0, 100), unit scales, zero
// angles, and no spread anywhere because no vector has a generator.
TEST_F(GeneratorParams, DefaultsDrawOneInstanceSteppedBackAlongZWithoutRandomness) {
  const AEGeneratorInstancingParams g = read();
  EXPECT_EQ(g.count_instances(), 1);
  EXPECT_EQ(g.get_opacity_step(), 0.0);
  EXPECT_EQ(g.get_distribution_mode(), 0);
  expect_triple(g.get_offset_distribution().base, 0, 0, 100, "offset");
  expect_triple(g.get_rotation_distribution().base, 0, 0, 0, "rotation");
  expect_triple(g.get_spiral_rotation(), 0, 0, 0, "spiral");
  expect_triple(g.get_uniform_scale(), 1, 1, 1, "uniform scale");
  expect_triple(g.get_scale_distribution().base, 1, 1, 1, "scale");
  for (const RandomizedVector3& v :
       {g.get_offset_distribution(), g.get_rotation_distribution(), g.get_scale_distribution()}) {
    EXPECT_EQ(v.generator, nullptr);
    EXPECT_EQ(v.amount, 0.0);
  }
}

// A case pairs a setter run on the parameters with a check run on what they read back as, so each
// setting needs only one entry below.
struct SettingCase {
  const char* name;
  std::function<void(EffectParams&)> set;
  std::function<void(const AEGeneratorInstancingParams&)> check;
};

class GeneratorSetting : public GeneratorParams,
                         public ::testing::WithParamInterface<SettingCase> {};

TEST_P(GeneratorSetting, ReadsTheSettingFromItsParameters) {
  GetParam().set(params_);
  GetParam().check(read());
}

// Popups are 1-based: value 3 gives distribution mode 2, and 7, past the list, falls back to mode
// 0. An instance count of -3 reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorSetting,
    ::testing::Values(
        SettingCase{"RandomAmplitudeScalesEachSpread",
                    [](EffectParams& p) { p[P::kRandomAmplitude].fs_d.value = 0.5; },
                    [](const AEGeneratorInstancingParams& g) {
                      // With amplitude 0.5 the spreads are 50, 90 and 0.05, which is 100, 180 and
                      // 0.1 per unit of amplitude.
                      EXPECT_DOUBLE_EQ(g.get_offset_distribution().amount, 50.0);
                      EXPECT_DOUBLE_EQ(g.get_rotation_distribution().amount, 90.0);
                      EXPECT_DOUBLE_EQ(g.get_scale_distribution().amount, 0.05);
                    }},
        SettingCase{"UniformScaleIsAFraction",
                    [](EffectParams& p) { p[P::kUniformScaleX].fs_d.value = -50; },
                    [](const AEGeneratorInstancingParams& g) {
                      // A percentage of -50 becomes -0.5; the sign is kept, not clamped.
                      expect_triple(g.get_uniform_scale(), -0.5, 1, 1, "uniform scale");
                    }},
        SettingCase{"IncrementalScaleBaseIsAFractionButNotItsSpread",
                    [](EffectParams& p) {
                      // Setting Y to 250 percent gives a scale base of 2.5, while amplitude 2
                      // gives a scale spread of 0.2, the same 0.1 per unit as above.
                      p[P::kIncrementalScaleY].fs_d.value = 250;
                      p[P::kRandomAmplitude].fs_d.value = 2;
                    },
                    [](const AEGeneratorInstancingParams& g) {
                      expect_triple(g.get_scale_distribution().base, 1, 2.5, 1, "scale");
                      EXPECT_DOUBLE_EQ(g.get_scale_distribution().amount, 0.2);
                    }},
        SettingCase{"AnglesReadInDegrees",
                    [](EffectParams& p) {
                      // Fixed-point angles read back in degrees, with no conversion to radians.
                      p[P::kSpiralRotationX].ad.value = fixed(90);
                      p[P::kIncrementalRotationZ].ad.value = fixed(-22.5);
                    },
                    [](const AEGeneratorInstancingParams& g) {
                      expect_triple(g.get_spiral_rotation(), 90, 0, 0, "spiral");
                      expect_triple(g.get_rotation_distribution().base, 0, 0, -22.5, "rotation");
                    }},
        SettingCase{"OffsetAndOpacityStep",
                    [](EffectParams& p) {
                      p[P::kInstanceOffsetX].fs_d.value = 12.5;
                      // An opacity of -20 becomes a step of -0.2; offset Z keeps its default of
                      // 100.
                      p[P::kGeneratorOpacity].fs_d.value = -20;
                    },
                    [](const AEGeneratorInstancingParams& g) {
                      expect_triple(g.get_offset_distribution().base, 12.5, 0, 100, "offset");
                      EXPECT_DOUBLE_EQ(g.get_opacity_step(), -0.2);
                    }},
        SettingCase{
            "InstanceCountNeverBelowZero", [](EffectParams& p) { p[P::kInstances].sd.value = -3; },
            [](const AEGeneratorInstancingParams& g) { EXPECT_EQ(g.count_instances(), 0); }},
        SettingCase{
            "DistributionFromThePopup",
            [](EffectParams& p) { p[P::kSpatialDistribution].pd.value = 3; },
            [](const AEGeneratorInstancingParams& g) { EXPECT_EQ(g.get_distribution_mode(), 2); }},
        SettingCase{
            "PopupOutOfRangeCountsAsTheFirstChoice",
            [](EffectParams& p) { p[P::kSpatialDistribution].pd.value = 7; },
            [](const AEGeneratorInstancingParams& g) { EXPECT_EQ(g.get_distribution_mode(), 0); }}),
    CaseName());

// The draws a generator makes next, to tell generators apart by.
std::vector<double> next_draws(RandomNumberGenerator& g) { return {g.draw(), g.draw(), g.draw()}; }

// The expected children come from one master built per case, in the order offset, rotation, scale.
// A vector that is not randomized takes no child, so each randomized vector must draw like the
// next make_child call.
TEST_F(GeneratorParams, RandomizedVectorsTakeChildrenOfTheMasterInOrder) {
  const struct {
    const char* name;
    int randomize;
    // Which of offset, rotation and scale draw from the master, in order.
    bool offset, rotation, scale;
  } cases[] = {
      {"all", P::kRandomizeAll, true, true, true},
      {"scale only", P::kRandomizeScale, false, false, true},
      {"rotations only", P::kRandomizeRotations, false, true, false},
  };
  for (const auto& c : cases) {
    // Sets exactly one of the four checkboxes, which also clears the one set by the previous case.
    for (int i : {P::kRandomizeAll, P::kRandomizeInstanceOffset, P::kRandomizeRotations,
                  P::kRandomizeScale})
      params_[i].bd.value = i == c.randomize;
    params_[P::kRandomSeed].sd.value = 4242;
    // Popup 2 is the model that the kUniform master below must match.
    params_[P::kRandomStatisticalModel].pd.value = 2;  // uniform
    const AEGeneratorInstancingParams g = read();

    RandomNumberGenerator master(RandomNumberGenerator::kUniform, 4242);
    const RandomizedVector3 vectors[] = {g.get_offset_distribution(), g.get_rotation_distribution(),
                                         g.get_scale_distribution()};
    const bool randomized[] = {c.offset, c.rotation, c.scale};
    for (int v = 0; v < 3; ++v) {
      // ASSERT ends the test on a mismatch, since the dereference below needs a generator.
      ASSERT_EQ(vectors[v].generator != nullptr, randomized[v]) << c.name << ", vector " << v;
      if (!randomized[v]) continue;
      const auto expected = RandomNumberGenerator::make_child(master, 0);
      EXPECT_EQ(next_draws(*vectors[v].generator), next_draws(*expected))
          << c.name << ", vector " << v;
    }
  }
}

// Only Randomize All is set, so seed and model stay at their defaults, which the test pairs with
// kNormal and 1197739. The first copy's draw matches the expected child's first value and the
// second copy's draw matches its second, so the copies advance one sequence instead of each
// restarting it.
TEST_F(GeneratorParams, CopiesOfAVectorShareItsDraws) {
  params_[P::kRandomizeAll].bd.value = 1;
  const AEGeneratorInstancingParams g = read();
  RandomizedVector3 first = g.get_offset_distribution();
  RandomizedVector3 second = g.get_offset_distribution();
  RandomNumberGenerator master(RandomNumberGenerator::kNormal, 1197739);
  const auto expected = RandomNumberGenerator::make_child(master, 0);
  EXPECT_EQ(first.generator->draw(), expected->draw());
  EXPECT_EQ(second.generator->draw(), expected->draw());
}

}  // namespace
}  // namespace tolvek
