// A machine whose GL cannot be had: global set-up reports the effect's text,
// keeps no global data and leaves no thread behind. EGL reads its vendor
// list once per process, so this binary points it nowhere before anything
// else runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/host.h"
#include "support/thread_count.h"

namespace {

class NoGlEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/vendor.json", 1); }
};
const auto* const no_gl = ::testing::AddGlobalTestEnvironment(new NoGlEnvironment);

TEST(EngineFailure, GlobalSetupShowsTheTextAndKeepsNothing) {
  fxhost::Host host(ONDRAFEL_PLUGIN);
  const int threads_before = count_threads();
  testing::internal::CaptureStderr();
  const fxhost::CallResult r = host.call(PF_Cmd_GLOBAL_SETUP);
  const std::string stderr_text = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.message, "Tolvek OpenGL Engine Initialization Failed.");
  EXPECT_NE(stderr_text.find("OS specific calls failed!"), std::string::npos) << stderr_text;
  EXPECT_EQ(host.out_data().global_data, nullptr);
  EXPECT_EQ(host.handles().live_count(), 0u);
  EXPECT_EQ(settled_thread_count(threads_before), threads_before);
  EXPECT_EQ(host.call(PF_Cmd_GLOBAL_SETDOWN).err, 0);
  EXPECT_TRUE(host.log().violations().empty());
}

}  // namespace
