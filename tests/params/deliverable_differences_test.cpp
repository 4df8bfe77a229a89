// The two parameter sets side by side: every parameter of Tolvek Ondrafel Pro
// but the backside controls is in Tolvek Kalivrant, unchanged but for its
// index and five defaults, and Kalivrant adds only its extrusion group, the
// soften-edges switch and its deformation group.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/golden_param_table.h"

namespace {

// A run of Ondrafel Pro indices that moved together by `shift`.
struct MovedRun {
  int first, last;
  int shift;
};

constexpr MovedRun kIndexMap[] = {
    {0, 1, 0},       // input layer, "About"
    {2, 137, +3},    // "Grid" to "Material Properties", behind the extrusion group
    {142, 153, -1},  // "Displacement Mapping" to "Disable Alpha Decal", the backside gone
    {154, 158, 0},   // end of "Contour" (after soften edges), "Reflection Mapping"
    {159, 213, +11}  // "Render Quality" to "Generator", behind the deformation group
};

std::optional<int> kalivrant_index_of(int ondrafel_index) {
  for (const MovedRun& run : kIndexMap)
    if (ondrafel_index >= run.first && ondrafel_index <= run.last)
      return ondrafel_index + run.shift;
  return std::nullopt;
}

// The defaults Kalivrant changes, keyed by the Ondrafel Pro index.
struct Change {
  int ondrafel_index;
  const char* what;
  std::function<void(GoldenParam&)> apply;
};

const std::vector<Change>& changes() {
  static const std::vector<Change> list = {
      {145, "Displace Height pushes only outward and starts at 1",
       [](GoldenParam& p) {
         p.valid_min = 0;
         p.slider_min = 0;
         p.dephault = 1;
       }},
      {146, "Enable Polygonal Alpha Clip starts on", [](GoldenParam& p) { p.dephault = 1; }},
      {152, "Pre-Blur starts at 2", [](GoldenParam& p) { p.dephault = 2; }},
      {169, "Adaptive starts on", [](GoldenParam& p) { p.dephault = 1; }},
      {180, "Grid and Controls starts off", [](GoldenParam& p) { p.dephault = 0; }},
  };
  return list;
}

void expect_same(const GoldenParam& expected, const GoldenParam& actual) {
  SCOPED_TRACE("index " + std::to_string(actual.index) + " \"" + actual.label + "\"");
  EXPECT_EQ(actual.index, expected.index);
  EXPECT_EQ(actual.label, expected.label);
  EXPECT_EQ(actual.type, expected.type);
  EXPECT_EQ(actual.id, expected.id);
  EXPECT_EQ(actual.flags, expected.flags);
  EXPECT_EQ(actual.ui_flags, expected.ui_flags);
  EXPECT_EQ(actual.ui_width, expected.ui_width);
  EXPECT_EQ(actual.ui_height, expected.ui_height);
  EXPECT_EQ(actual.valid_min, expected.valid_min);
  EXPECT_EQ(actual.valid_max, expected.valid_max);
  EXPECT_EQ(actual.slider_min, expected.slider_min);
  EXPECT_EQ(actual.slider_max, expected.slider_max);
  EXPECT_EQ(actual.dephault, expected.dephault);
  EXPECT_EQ(actual.precision, expected.precision);
  EXPECT_EQ(actual.percent, expected.percent);
  EXPECT_EQ(actual.choices, expected.choices);
  EXPECT_EQ(actual.box_label, expected.box_label);
  EXPECT_EQ(actual.rgb, expected.rgb);
}

TEST(DeliverableDifferences, SharedParametersDifferOnlyInIndexAndTheChangedDefaults) {
  const std::vector<GoldenParam>& ondrafel = golden_param_table();
  const std::vector<GoldenParam>& kalivrant = golden_kalivrant_param_table();
  ASSERT_EQ(ondrafel.size(), 214u);
  ASSERT_EQ(kalivrant.size(), 225u);
  std::set<int> changed_seen;
  for (const GoldenParam& first : ondrafel) {
    const std::optional<int> index = kalivrant_index_of(first.index);
    if (!index) continue;
    GoldenParam expected = first;
    expected.index = *index;
    for (const Change& change : changes()) {
      if (change.ondrafel_index != first.index) continue;
      SCOPED_TRACE(change.what);
      change.apply(expected);
      EXPECT_NE(expected.dephault, first.dephault) << "a change that changes the default";
      changed_seen.insert(first.index);
    }
    expect_same(expected, kalivrant.at(*index));
  }
  EXPECT_EQ(changed_seen.size(), changes().size());
}

TEST(DeliverableDifferences, OnlyTheBacksideControlsAreDropped) {
  std::set<int> dropped;
  for (const GoldenParam& p : golden_param_table())
    if (!kalivrant_index_of(p.index)) dropped.insert(p.id);
  EXPECT_EQ(dropped, (std::set<int>{30, 31, 32, 33}));
  for (const GoldenParam& p : golden_kalivrant_param_table())
    EXPECT_EQ(dropped.count(p.id), 0u) << "disk id " << p.id << " at " << p.index;
}

TEST(DeliverableDifferences, OnlyExtrusionSoftenEdgesAndDeformationAreAdded) {
  std::set<int> reached;
  for (const GoldenParam& p : golden_param_table())
    if (const std::optional<int> index = kalivrant_index_of(p.index)) reached.insert(*index);
  std::set<int> added;
  for (const GoldenParam& p : golden_kalivrant_param_table())
    if (!reached.count(p.index)) added.insert(p.index);
  EXPECT_EQ(added,
            (std::set<int>{2, 3, 4, 153, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169}));
  std::set<A_long> ondrafel_ids;
  for (const GoldenParam& p : golden_param_table()) ondrafel_ids.insert(p.id);
  for (int index : added)
    EXPECT_EQ(ondrafel_ids.count(golden_kalivrant_param_table().at(index).id), 0u)
        << "a new parameter reuses a disk id, at " << index;
}

}  // namespace
