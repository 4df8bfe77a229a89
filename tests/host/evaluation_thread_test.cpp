// The thread each evaluation runs on in the expression helper: a stack far
// deeper than a process's first thread has, what the work throws handed to
// the caller, and a thread that cannot be had told, not a crash.
#include "host/expressions/evaluation_thread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// Goes `levels` calls deep, each holding a kilobyte of the stack.
std::size_t descend(std::size_t levels) {
  volatile char held[1024];
  held[0] = static_cast<char>(levels);
  if (levels == 0) return held[0];
  return descend(levels - 1) + held[0];
}

// 64 MB of stack: eight times what a process's first thread may use, a
// quarter of the engine's worst seen; a sanitizer's frames take more.
TEST(EvaluationThread, HoldsFarMoreThanAFirstThreadsStack) {
  bool ran = false;
  EXPECT_EQ(fxhost::run_on_own_thread([&] {
              descend(64 << 10);
              ran = true;
            }),
            std::nullopt);
  EXPECT_TRUE(ran);
}

TEST(EvaluationThread, HandsWhatTheWorkThrowsToTheCaller) {
  EXPECT_THROW(fxhost::run_on_own_thread([] { throw std::runtime_error("thrown"); }),
               std::runtime_error);
}

// The process's address space so far, in bytes.
rlim_t address_space() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return rlim_t(std::stoull(line.substr(7))) << 10;
  return 0;
}

// With no room for its stack, the work does not run and the reason says
// why, for the evaluation to fail with.
TEST(EvaluationThread, WithoutRoomForItsStackSaysWhy) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
  const rlim_t used = address_space();
  ASSERT_GT(used, 0u);
  rlimit tight = before;
  tight.rlim_cur = used + (rlim_t(64) << 20);
  if (before.rlim_cur != RLIM_INFINITY && before.rlim_cur < tight.rlim_cur)
    GTEST_SKIP() << "the address space is limited below what the test needs";
  bool ran = false;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  const auto refused = fxhost::run_on_own_thread([&] { ran = true; });
  ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);
  EXPECT_FALSE(ran);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(*refused, "no room for a stack of 256 MiB: cannot allocate memory");
}

}  // namespace
