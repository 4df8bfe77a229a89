// A host that unloads a deliverable right after its last frame, and links
// no task scheduler of its own: every thread the deliverable started (its
// render thread, the workers that copied the frame's pixel rows) has ended
// when global tear-down returns, so the unload pulls no code from under a
// running thread and the host goes on.
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "rendering_deliverable.h"
#include "support/named_case.h"
#include "support/thread_count.h"

namespace {

// Whether the task scheduler's library is mapped into this process: while a
// deliverable is loaded it is; this host does not link it, so the unload
// takes it away.
bool task_scheduler_library_loaded() {
  return dl_iterate_phdr(
             [](dl_phdr_info* info, std::size_t, void*) {
               return std::strstr(info->dlpi_name, "/libtbb.so") != nullptr ? 1 : 0;
             },
             nullptr) != 0;
}

struct Plugin {
  std::string name;
  const char* path;
};

class UnloadAfterAFrame : public ::testing::TestWithParam<Plugin> {
 protected:
  // The GL driver stays loaded when the deliverable goes, and keeps threads
  // of its own (the shader cache's, the rasteriser's) for every display it
  // opened; without them the count below is the deliverable's threads alone.
  static void SetUpTestSuite() {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("LP_NUM_THREADS", "0", 1);
  }
};

TEST_P(UnloadAfterAFrame, TearDownLeavesNoThreadOfTheDeliverableRunning) {
  ASSERT_FALSE(task_scheduler_library_loaded()) << "the test host must not link TBB";
  const int threads_before = count_running_threads();
  {
    RenderingDeliverable deliverable(GetParam().path, 8);
    EXPECT_FALSE(deliverable.render().empty());
    EXPECT_TRUE(task_scheduler_library_loaded());
    EXPECT_GT(count_running_threads(), threads_before);
    deliverable.tear_down();
    // At once: a thread that was only told to end could still be running
    // when the host unloads the library.
    EXPECT_EQ(count_running_threads(), threads_before)
        << "still there after global tear-down: " << thread_names();
  }  // the library is unloaded here
  EXPECT_FALSE(task_scheduler_library_loaded());
  EXPECT_EQ(settled_count(threads_before, count_all_threads), threads_before) << thread_names();
}

INSTANTIATE_TEST_SUITE_P(Deliverables, UnloadAfterAFrame,
                         ::testing::Values(Plugin{"OndrafelPro", ONDRAFEL_PLUGIN},
                                           Plugin{"Kalivrant", KALIVRANT_PLUGIN}),
                         CaseName());

}  // namespace
