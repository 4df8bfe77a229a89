// Keyframed properties: linear between keyframes, held outside them.
#include "host/composition/animated.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/named_case.h"

namespace {

using fxhost::Animated;
using fxhost::Keyframe;
using fxhost::Values;

// Keys at frames 10 and 20, given in the wrong order on purpose.
const Animated kTwoKeys =
    Animated::keyed({Keyframe{20, {300, 0, -40}}, Keyframe{10, {100, 50, 0}}});

// One frame to sample and the three values expected there. The name labels the generated test
// case.
struct Sample {
  std::string name;
  double frame;
  Values expected;
};

class Interpolation : public ::testing::TestWithParam<Sample> {};

// The size is asserted first so the indexed loop never reads past a short result. The streamed
// index shows which component failed.
TEST_P(Interpolation, GivesTheHandComputedValue) {
  const Values v = kTwoKeys.at(GetParam().frame);
  ASSERT_EQ(v.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(v[i], GetParam().expected[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, Interpolation,
                         ::testing::Values(Sample{"before_the_first_holds_it", -5, {100, 50, 0}},
                                           Sample{"at_the_first", 10, {100, 50, 0}},
                                           Sample{"a_quarter_of_the_way", 12.5, {150, 37.5, -10}},
                                           Sample{"halfway", 15, {200, 25, -20}},
                                           Sample{"at_the_last", 20, {300, 0, -40}},
                                           Sample{"after_the_last_holds_it", 1000, {300, 0, -40}}),
                         CaseName());

TEST(Animated, OneKeyframeHoldsEverywhere) {
  const Animated one = Animated::keyed({Keyframe{7, {3}}});
  EXPECT_EQ(one.at(-100), Values{3});
  EXPECT_EQ(one.at(100), Values{3});
}

// Two keyframes at one frame would give no single value there, so keyed throws
// std::invalid_argument.
TEST(Animated, KeyframesAtTheSameFrameAreRefused) {
  EXPECT_THROW(Animated::keyed({Keyframe{4, {1}}, Keyframe{4, {2}}}), std::invalid_argument);
}

// On an unkeyed property the frame passed to set_at is ignored and the value replaces the single
// value at every frame. At 17.5 the value lies halfway between the new key at 15 with {0, 0, 0}
// and the replaced key at 20 with {400, 0, 0}, which gives 200.
TEST(Animated, ASetValueBecomesAKeyframeOnlyWhereThereAreKeyframes) {
  Animated still({1});
  still.set_at(30, {5});
  EXPECT_FALSE(still.is_keyed());
  EXPECT_EQ(still.at(0), Values{5});

  Animated keyed = kTwoKeys;
  keyed.set_at(15, {0, 0, 0});    // a new keyframe between the two
  keyed.set_at(20, {400, 0, 0});  // the last one replaced
  ASSERT_EQ(keyed.keys().size(), 3u);
  EXPECT_EQ(keyed.keys()[1].frame, 15);
  EXPECT_EQ(keyed.at(17.5), (Values{200, 0, 0}));
}

}  // namespace
