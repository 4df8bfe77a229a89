// Both deliverables rendering in one process through the host's two-phase
// frame request, each on a host of its own, alternately: every frame is the
// one the same deliverable renders alone in a fresh process-like host, and
// one of them going away leaves the other rendering as before.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rendering_deliverable.h"
#include "support/named_case.h"
#include "support/thread_count.h"

namespace {

using Deliverable = RenderingDeliverable;

Frame render_alone(const char* plugin, int depth) { return Deliverable(plugin, depth).render(); }

// Channels that are not transparent black: a frame that drew nothing would
// equal any other such frame.
std::size_t drawn(const Frame& frame) {
  std::size_t count = 0;
  for (float c : frame) count += c != 0.0f;
  return count;
}

struct Depth {
  std::string name;
  int bits;
};

class TwoDeliverablesRendering : public ::testing::TestWithParam<Depth> {};

// llvmpipe draws every pixel alike whether it runs threads of its own or
// not (LP_NUM_THREADS=0, as the tests run), so equality is exact.
TEST_P(TwoDeliverablesRendering, AlternateFramesEqualEachRenderedAlone) {
  const int depth = GetParam().bits;
  const Frame ondrafel_alone = render_alone(ONDRAFEL_PLUGIN, depth);
  const Frame kalivrant_alone = render_alone(KALIVRANT_PLUGIN, depth);
  ASSERT_EQ(ondrafel_alone.size(), std::size_t(4 * kFrameWidth * kFrameHeight));
  ASSERT_EQ(kalivrant_alone.size(), ondrafel_alone.size());
  EXPECT_GT(drawn(ondrafel_alone), ondrafel_alone.size() / 4);
  EXPECT_GT(drawn(kalivrant_alone), kalivrant_alone.size() / 4);

  const int threads_before = settled_thread_count(0);
  auto ondrafel = std::make_unique<Deliverable>(ONDRAFEL_PLUGIN, depth);
  Deliverable kalivrant(KALIVRANT_PLUGIN, depth);
  EXPECT_EQ(count_threads(), threads_before + 2);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    EXPECT_TRUE(ondrafel->render() == ondrafel_alone);
    EXPECT_TRUE(kalivrant.render() == kalivrant_alone);
  }

  // One goes, its render thread and library with it; the other renders on.
  // Workers the task scheduler started from a render thread carry its name
  // but belong to the process, so only the difference counts.
  const int running = count_threads();
  ondrafel.reset();
  EXPECT_EQ(settled_thread_count(running - 1), running - 1);
  EXPECT_TRUE(kalivrant.render() == kalivrant_alone);
}

INSTANTIATE_TEST_SUITE_P(Depths, TwoDeliverablesRendering,
                         ::testing::Values(Depth{"8bit", 8}, Depth{"float", 32}), CaseName());

}  // namespace
