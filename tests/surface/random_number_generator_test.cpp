/*
 * Checks RandomNumberGenerator against a bare std::mt19937. Uniform draws map each 32-bit output
 * into [-1, 1), and normal draws take Box–Muller pairs from two outputs each. Kinds such as 7 and
 * -3 behave as normal. make_child seeds a child from the parent's next raw output plus an offset
 * and advances the parent by that one output. Copies carry the engine and any pending normal
 * value, and the mesh jitter factory returns uniform generators on one fixed seed.
 */
#include "surface/random_number_generator.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "support/named_case.h"

#include "surface/mesh_jitter_generator.h"

namespace {

using tolvek::RandomNumberGenerator;

// 2^-32, which turns a raw 32-bit output into [0, 1).
constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;
constexpr double kPi = 3.14159265358979323846;

std::vector<double> draws(RandomNumberGenerator& generator, int count) {
  std::vector<double> values;
  for (int i = 0; i < count; ++i) values.push_back(generator.draw());
  return values;
}

std::uint32_t next_raw(std::mt19937& engine) { return static_cast<std::uint32_t>(engine()); }

// What a generator of `kind` and `seed` must give, computed from a bare
// engine with the uniform mapping or the Box–Muller pair written out.
std::vector<double> reference_draws(std::int32_t kind, std::int32_t seed, int count) {
  std::mt19937 engine(static_cast<std::uint32_t>(seed));
  std::vector<double> values;
  while (static_cast<int>(values.size()) < count) {
    // Any kind other than kUniform takes the normal branch here.
    if (kind == RandomNumberGenerator::kUniform) {
      values.push_back(next_raw(engine) * kTwoToMinus32 * 2.0 - 1.0);
    } else {
      // Each pair takes two raw outputs, r1 for the angle and r2 for the radius, and yields the
      // cosine value before the sine value.
      const double r1 = next_raw(engine) * kTwoToMinus32;
      const double r2 = next_raw(engine) * kTwoToMinus32;
      // 1 - r2 lies in (0, 1], so the logarithm never sees 0 even when the raw output is 0.
      const double rho = std::sqrt(-2.0 * std::log(1.0 - r2));
      values.push_back(rho * std::cos(2.0 * kPi * r1));
      values.push_back(rho * std::sin(2.0 * kPi * r1));
    }
  }
  // An odd count leaves one sine value over, and it is dropped.
  values.resize(count);
  return values;
}

TEST(Mt19937, MatchesTheStandardsKnownOutputs) {
  std::mt19937 engine;  // default seed 5489
  EXPECT_EQ(engine(), 3499211612u);
  // The first call used one output, so skipping 9998 makes the next call the 10000th.
  engine.discard(9998);
  EXPECT_EQ(engine(), 4123659995u);  // the 10000th output
}

TEST(RandomNumberGenerator, TenThousandthUniformDrawComesFromTheTenThousandthOutput) {
  RandomNumberGenerator generator(RandomNumberGenerator::kUniform, 5489);
  // Each uniform draw consumes exactly one raw output, so after 9999 draws the next one maps the
  // 10000th output checked above.
  draws(generator, 9999);
  EXPECT_EQ(generator.draw(), 4123659995.0 * kTwoToMinus32 * 2.0 - 1.0);
}

TEST(RandomNumberGenerator, UniformMappingAtTheExtremeRawOutputs) {
  EXPECT_EQ(tolvek::unit_uniform(0), 0.0);
  // The largest raw output gives 1 - 2^-32; doubled and shifted it becomes 2(1 - 2^-32) - 1 = 1 -
  // 2^-31, the largest reachable symmetric value.
  EXPECT_EQ(tolvek::unit_uniform(0xFFFFFFFFu), 1.0 - kTwoToMinus32);
  EXPECT_EQ(tolvek::symmetric_uniform(0), -1.0);  // -1 is reachable
  EXPECT_EQ(tolvek::symmetric_uniform(0xFFFFFFFFu), 1.0 - 2.0 * kTwoToMinus32);
  EXPECT_LT(tolvek::symmetric_uniform(0xFFFFFFFFu), 1.0);  // 1 is not
}

TEST(RandomNumberGenerator, UniformDrawsStayInHalfOpenRange) {
  RandomNumberGenerator generator(RandomNumberGenerator::kUniform, 1);
  for (double value : draws(generator, 100000)) {
    ASSERT_GE(value, -1.0);
    ASSERT_LT(value, 1.0);
  }
}

TEST(RandomNumberGenerator, NormalDrawsHaveMeanZeroAndVarianceOne) {
  RandomNumberGenerator generator(RandomNumberGenerator::kNormal, 31337);
  const std::vector<double> values = draws(generator, 200000);
  double sum = 0.0;
  double sum_of_squares = 0.0;
  for (double value : values) {
    sum += value;
    sum_of_squares += value * value;
  }
  const double mean = sum / values.size();
  // With 200000 draws the standard error is about 0.0022 for the mean and 0.0032 for the variance,
  // so the 0.01 bounds leave about three standard errors or more.
  EXPECT_NEAR(mean, 0.0, 0.01);
  EXPECT_NEAR(sum_of_squares / values.size() - mean * mean, 1.0, 0.01);
}

struct SequenceCase {
  const char* name;
  std::int32_t kind;
  std::int32_t seed;
};

class RandomNumberGeneratorSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(RandomNumberGeneratorSequence, SameKindAndSeedGiveTheSameSequence) {
  RandomNumberGenerator a(GetParam().kind, GetParam().seed);
  RandomNumberGenerator b(GetParam().kind, GetParam().seed);
  // 501 is odd, so for normal kinds the last draw comes from a pair whose second value is never
  // used.
  EXPECT_EQ(draws(a, 501), draws(b, 501));
}

TEST_P(RandomNumberGeneratorSequence, FollowsTheBareEngine) {
  RandomNumberGenerator generator(GetParam().kind, GetParam().seed);
  EXPECT_EQ(draws(generator, 501), reference_draws(GetParam().kind, GetParam().seed, 501));
}

// Negative seeds such as -1 and INT32_MIN reach the engine through a cast to uint32, as in
// reference_draws.
INSTANTIATE_TEST_SUITE_P(Cases, RandomNumberGeneratorSequence,
                         ::testing::Values(SequenceCase{"uniform_zero_seed", 1, 0},
                                           SequenceCase{"uniform_negative_seed", 1, -1},
                                           SequenceCase{"normal", 0, 12345},
                                           SequenceCase{"other_kind_is_normal", 7,
                                                        std::numeric_limits<std::int32_t>::min()},
                                           SequenceCase{"negative_kind_is_normal", -3, 42}),
                         CaseName());

struct ConsumptionCase {
  const char* name;
  int draws_before;
  int raw_outputs_used;
};

class NormalConsumption : public ::testing::TestWithParam<ConsumptionCase> {};

TEST_P(NormalConsumption, TwoEngineOutputsPerPairOfDraws) {
  // The child's seed is the parent's next raw output, which shows how far the
  // parent's engine has gone.
  RandomNumberGenerator parent(RandomNumberGenerator::kNormal, 99);
  // One normal draw uses two raw outputs and leaves the second value pending, so a second draw
  // uses none and three draws use four; make_child takes the next raw output, not the pending
  // value.
  draws(parent, GetParam().draws_before);
  auto child = RandomNumberGenerator::make_child(parent, 0);

  std::mt19937 engine(99);
  engine.discard(GetParam().raw_outputs_used);
  RandomNumberGenerator expected(RandomNumberGenerator::kNormal,
                                 static_cast<std::int32_t>(next_raw(engine)));
  EXPECT_EQ(draws(*child, 10), draws(expected, 10));
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalConsumption,
                         ::testing::Values(ConsumptionCase{"no_draw", 0, 0},
                                           ConsumptionCase{"one_draw", 1, 2},
                                           ConsumptionCase{"one_pair", 2, 2},
                                           ConsumptionCase{"three_draws", 3, 4},
                                           ConsumptionCase{"two_pairs", 4, 4}),
                         CaseName());

struct ChildCase {
  const char* name;
  std::int32_t kind;
  std::int32_t offset;
};

class MakeChild : public ::testing::TestWithParam<ChildCase> {};

TEST_P(MakeChild, SeedsWithOffsetPlusParentsNextOutputAndAdvancesTheParent) {
  const std::int32_t seed = 2024;
  RandomNumberGenerator parent(GetParam().kind, seed);
  auto child = RandomNumberGenerator::make_child(parent, GetParam().offset);

  std::mt19937 engine(seed);
  // The offset is added in uint32, so INT32_MAX plus the raw output wraps modulo 2^32 before the
  // cast back to int32.
  const std::uint32_t child_seed = static_cast<std::uint32_t>(GetParam().offset) + next_raw(engine);
  RandomNumberGenerator expected_child(GetParam().kind, static_cast<std::int32_t>(child_seed));
  EXPECT_EQ(draws(*child, 20), draws(expected_child, 20));

  // The parent continues one raw output later than a twin without a child.
  RandomNumberGenerator twin(GetParam().kind, seed);
  const std::vector<double> without_child = draws(twin, 20);
  const std::vector<double> after_child = draws(parent, 20);
  EXPECT_NE(after_child[0], without_child[0]);
  // A uniform draw is one raw output, so the parent's sequence is the twin's shifted by one. After
  // a one-output shift, normal pairs are formed from different outputs, so only the first value is
  // compared.
  if (GetParam().kind == RandomNumberGenerator::kUniform) {
    EXPECT_EQ(std::vector<double>(after_child.begin(), after_child.end() - 1),
              std::vector<double>(without_child.begin() + 1, without_child.end()));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MakeChild,
                         ::testing::Values(ChildCase{"uniform_offset_zero", 1, 0},
                                           ChildCase{"uniform_positive_offset", 1, 5},
                                           ChildCase{"uniform_negative_offset", 1, -7},
                                           ChildCase{"offset_wraps", 1,
                                                     std::numeric_limits<std::int32_t>::max()},
                                           ChildCase{"normal_child_of_normal_parent", 0, 0},
                                           ChildCase{"other_kind_kept", 4, 11}),
                         CaseName());

TEST(RandomNumberGenerator, ChildrenDrawFromTheirOwnEngines) {
  RandomNumberGenerator parent_a(RandomNumberGenerator::kUniform, 8);
  auto first_a = RandomNumberGenerator::make_child(parent_a, 0);
  auto second_a = RandomNumberGenerator::make_child(parent_a, 0);
  draws(*first_a, 100);
  draws(parent_a, 100);

  RandomNumberGenerator parent_b(RandomNumberGenerator::kUniform, 8);
  auto first_b = RandomNumberGenerator::make_child(parent_b, 0);
  auto second_b = RandomNumberGenerator::make_child(parent_b, 0);

  // second_a's seed is fixed when it is made, so later draws from first_a and parent_a do not
  // change its sequence.
  EXPECT_EQ(draws(*second_a, 50), draws(*second_b, 50));
  // The two children get seeds from consecutive raw outputs of parent_b, so their sequences
  // differ.
  EXPECT_NE(draws(*first_b, 50), draws(*second_b, 50));
}

TEST(RandomNumberGenerator, CopyContinuesOnItsOwnEngine) {
  auto original = std::make_unique<RandomNumberGenerator>(RandomNumberGenerator::kNormal, 77);
  original->draw();  // leaves the second value of a pair pending
  // The copy is taken while a normal value is pending; matching the original's next 11 draws
  // requires both that value and the engine state.
  RandomNumberGenerator copy = *original;
  const std::vector<double> from_original = draws(*original, 11);
  original.reset();  // the copy must not reach into the destroyed original
  EXPECT_EQ(draws(copy, 11), from_original);

  RandomNumberGenerator assigned(RandomNumberGenerator::kUniform, 1);
  // Assignment over a uniform generator takes copy's kind and state, so both then give the same
  // five draws.
  assigned = copy;
  EXPECT_EQ(draws(assigned, 5), draws(copy, 5));
}

TEST(MeshJitterGenerator, IsUniformWithAFixedSeed) {
  auto a = tolvek::make_mesh_jitter_generator();
  auto b = tolvek::make_mesh_jitter_generator();
  // Each call returns its own generator, yet both start from the same fixed seed and follow the
  // uniform reference sequence.
  ASSERT_NE(a, b);
  const std::vector<double> values = draws(*a, 200);
  EXPECT_EQ(values, draws(*b, 200));
  EXPECT_EQ(values, reference_draws(RandomNumberGenerator::kUniform, 20070528, 200));
}

}  // namespace
