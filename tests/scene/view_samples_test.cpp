// The view samples of a multi-view frame and the key that pools chains.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene/jitter_tables.h"
#include "scene/renderer_description.h"
#include "scene/view_samples.h"

namespace tolvek {
namespace {

// Copies the samples out in the set's own order, which the tests below treat as the order of the
// samples.
std::vector<ViewSample> jitter_samples(unsigned n) {
  ViewSampleSet set;
  add_jitter_samples(n, set);
  return {set.begin(), set.end()};
}

// Counts 1 and 16 have no table of their own size: 1 takes the first pair of the 2-entry table,
// and 16 takes the first 16 pairs of the 24-entry table.
TEST(ViewSamples, ACountTakesTheFirstPairsOfItsTableInAscendingOrder) {
  const struct {
    unsigned count;
    unsigned table;
  } cases[] = {{1, 2}, {4, 4}, {8, 8}, {16, 24}, {24, 24}};
  for (const auto& c : cases) {
    const std::vector<ViewSample> samples = jitter_samples(c.count);
    ASSERT_EQ(samples.size(), c.count) << c.count;
    const JitterTable table = jitter_table_for(c.count);
    ASSERT_EQ(table.size, c.table) << c.count;
    // Building the expectation through a ViewSampleSet applies the same ordering and merging, so
    // it can be compared element by element.
    ViewSampleSet expected;
    for (unsigned i = 0; i < c.count; ++i)
      expected.insert({table.offsets[i].x, table.offsets[i].y, false});
    auto expected_sample = expected.begin();
    for (std::size_t i = 0; i < samples.size(); ++i, ++expected_sample) {
      EXPECT_FALSE(samples[i].lens);
      EXPECT_EQ(samples[i].x, expected_sample->x) << c.count;
      EXPECT_EQ(samples[i].y, expected_sample->y) << c.count;
      if (i > 0) {
        // Samples come out with x never decreasing.
        EXPECT_LE(samples[i - 1].x, samples[i].x) << c.count;
      }
    }
  }
}

TEST(ViewSamples, SamplesWithinAThousandthOfOneKindAreOne) {
  ViewSampleSet set;
  set.insert({0.1f, 0.2f, false});
  set.insert({0.1005f, 0.2009f, false});  // within 0.001 in x and y: the same
  set.insert({0.1f, 0.2f, true});         // a lens sample is another kind
  set.insert({0.1f, 0.2015f, false});     // apart in y
  // Four inserts leave three, because the second merges into the first.
  ASSERT_EQ(set.size(), 3u);
  const std::vector<ViewSample> samples(set.begin(), set.end());
  // At the same position the non-lens sample sorts before the lens one, and the sample set apart
  // in y comes after both.
  EXPECT_FALSE(samples[0].lens);
  EXPECT_TRUE(samples[1].lens);
  EXPECT_FLOAT_EQ(samples[2].y, 0.2015f);
}

// The base asks for 4 samples, so the multisample case below, which sets 0, is a real change.
RendererSpec description_with(const std::function<void(RendererSpec&)>& change) {
  RendererSpec description;
  description.multisample_count = 4;
  change(description);
  return description;
}

// Under a strict weak ordering, two descriptions count as one key when neither sorts before the
// other.
bool equivalent(const RendererSpec& a, const RendererSpec& b) { return !(a < b) && !(b < a); }

TEST(RendererSpecOrder, OnlyWhetherViewsAreAskedForTakesPart) {
  const RendererSpec base = description_with([](RendererSpec&) {});
  const struct {
    const char* name;
    std::function<void(RendererSpec&)> change;
  } cases[] = {
      {"views asked for", [](RendererSpec& s) { s.jitter_views = 8; }},
      {"bit depth", [](RendererSpec& s) { s.bit_depth = 2; }},
      {"transparency", [](RendererSpec& s) { s.peel_layers = 4; }},
      {"depth mode", [](RendererSpec& s) { s.depth_mode = true; }},
      {"multisample count", [](RendererSpec& s) { s.multisample_count = 0; }},
      {"shader type", [](RendererSpec& s) { s.shader_type = 3; }},
  };
  for (const auto& c : cases) EXPECT_FALSE(equivalent(base, description_with(c.change))) << c.name;
  const RendererSpec four = description_with([](RendererSpec& s) { s.jitter_views = 4; });
  const RendererSpec eight = description_with([](RendererSpec& s) { s.jitter_views = 8; });
  const RendererSpec lens = description_with([](RendererSpec& s) { s.lens_views = 2; });
  // Four or eight jitter views, or lens views instead, pool together: only the fact that views are
  // asked for matters.
  EXPECT_TRUE(equivalent(four, eight));
  EXPECT_TRUE(equivalent(four, lens));
  // A peel layer count of -1 is equivalent to itself and sorts below 2.
  EXPECT_TRUE(equivalent(description_with([](RendererSpec& s) { s.peel_layers = -1; }),
                         description_with([](RendererSpec& s) { s.peel_layers = -1; })));
  EXPECT_TRUE(description_with([](RendererSpec& s) { s.peel_layers = -1; }) <
              description_with([](RendererSpec& s) { s.peel_layers = 2; }));
}

}  // namespace
}  // namespace tolvek
