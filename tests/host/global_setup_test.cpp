// Global set-up and tear-down of the real deliverable through the host.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "support/named_case.h"
#include "support/thread_count.h"

namespace {

constexpr const char* kSection = "EffectsCompatability -- Effect MP Compatible 6";

TEST(GlobalSetup, StartsTheEngineAndTearDownLeavesNothing) {
  fxhost::Host host(ONDRAFEL_PLUGIN);
  const int threads_before = count_threads();

  const fxhost::CallResult setup = host.call(PF_Cmd_GLOBAL_SETUP);
  EXPECT_EQ(setup.err, 0);
  EXPECT_EQ(setup.message, "");
  const PF_OutData out = host.out_data();
  EXPECT_EQ(out.my_version, 0x80001u);
  EXPECT_EQ(static_cast<unsigned>(out.out_flags), 0x03088003u);
  EXPECT_EQ(static_cast<unsigned>(out.out_flags2), 0x21406u);
  ASSERT_NE(out.global_data, nullptr);
  EXPECT_EQ(host.handles().live_count(), 1u);
  EXPECT_EQ(host.handles().lock_count(out.global_data), 0);
  EXPECT_EQ(settled_thread_count(threads_before + 1),
            threads_before + 1);  // the render thread runs
  EXPECT_EQ(host.aegp().name_of(101), "Tolvek Ondrafel Pro");

  const fxhost::CallResult setdown = host.call(PF_Cmd_GLOBAL_SETDOWN);
  EXPECT_EQ(setdown.err, 0);
  EXPECT_EQ(host.out_data().global_data, nullptr);
  EXPECT_EQ(host.handles().live_count(), 0u);
  EXPECT_EQ(settled_thread_count(threads_before), threads_before);
  EXPECT_TRUE(host.log().violations().empty());
}

TEST(GlobalSetup, WritesThePreferenceEveryTime) {
  fxhost::Host host(ONDRAFEL_PLUGIN);
  host.preferences().set_long(kSection, "Tolvek Ondrafel Pro", 0);
  for (int round = 1; round <= 2; ++round) {
    const int writes = host.preferences().writes();
    ASSERT_EQ(host.call(PF_Cmd_GLOBAL_SETUP).err, 0);
    EXPECT_EQ(host.preferences().writes(), writes + 1) << "round " << round;
    EXPECT_TRUE(host.preferences().has(kSection, "Tolvek Ondrafel Pro"));
    EXPECT_EQ(host.preferences().get_long(kSection, "Tolvek Ondrafel Pro", -1), 0);
    ASSERT_EQ(host.call(PF_Cmd_GLOBAL_SETDOWN).err, 0);
  }
  EXPECT_EQ(host.handles().live_count(), 0u);
}

TEST(GlobalSetup, TearDownWithoutGlobalDataSucceeds) {
  fxhost::Host host(ONDRAFEL_PLUGIN);
  EXPECT_EQ(host.call(PF_Cmd_GLOBAL_SETDOWN).err, 0);
  EXPECT_TRUE(host.log().violations().empty());
}

TEST(GlobalSetup, HostErrorsEndSetUpWithoutLeftovers) {
  const struct {
    const char* fault;
    PF_Err code;
  } cases[] = {
      {"AEGP_RegisterWithAEGP", 7},
      // A host that sees set-up fail sends no tear-down: the preference,
      // written last, must not leave a record and its thread behind.
      {"AEGP_SetLong", 9},
      {"host_new_handle", PF_Err_INTERNAL_STRUCT_DAMAGED},
  };
  fxhost::Host host(ONDRAFEL_PLUGIN);
  const int threads_before = count_threads();
  for (const auto& c : cases) {
    host.faults().arm(c.fault, c.code);
    const fxhost::CallResult r = host.call(PF_Cmd_GLOBAL_SETUP);
    EXPECT_EQ(r.err, c.code) << c.fault;
    EXPECT_EQ(host.out_data().global_data, nullptr) << c.fault;
    EXPECT_EQ(host.handles().live_count(), 0u) << c.fault;
    EXPECT_EQ(settled_thread_count(threads_before), threads_before) << c.fault;
  }
  EXPECT_TRUE(host.log().violations().empty());
}

TEST(GlobalSetup, MissingSuiteIsThePlainCode516) {
  fxhost::Host host(ONDRAFEL_PLUGIN);
  host.suites().refuse(kAEGPUtilitySuite, kAEGPUtilitySuiteVersion11);
  EXPECT_EQ(host.call(PF_Cmd_GLOBAL_SETUP).err, 516);
  EXPECT_EQ(host.out_data().global_data, nullptr);
  EXPECT_EQ(host.handles().live_count(), 0u);
}

// The head of the effect's global record, in its documented field order.
struct GlobalRecordHead {
  std::int32_t param_count;
  std::int32_t aegp_plugin_id;
  std::uint8_t shadow_warning_given;  // a bool, read as its byte
};

TEST(GlobalSetup, RecordHoldsTheCountThePluginIdAndNoWarningYet) {
  fxhost::Host host(ONDRAFEL_PLUGIN);
  ASSERT_EQ(host.call(PF_Cmd_GLOBAL_SETUP).err, 0);
  const PF_Handle handle = host.out_data().global_data;
  ASSERT_GE(host.handles().size_of(handle), sizeof(GlobalRecordHead));
  GlobalRecordHead head;
  std::memcpy(&head, host.handles().peek(handle), sizeof head);
  EXPECT_EQ(head.param_count, 214);
  EXPECT_EQ(host.aegp().name_of(head.aegp_plugin_id), "Tolvek Ondrafel Pro");
  // Fresh host memory is not zero: the flag must have been written.
  EXPECT_EQ(head.shadow_warning_given, 0);
  EXPECT_EQ(host.call(PF_Cmd_GLOBAL_SETDOWN).err, 0);
}

// Runs `body` on a thread of its own and waits until `deadline`. A body
// still running then is stuck for good (typically an unload waiting for a
// render thread that never ends) and the process cannot end normally around
// it, so the test leaves at once with a failure.
void finish_within(std::chrono::seconds deadline, const char* what,
                   const std::function<void()>& body) {
  std::promise<void> finished;
  std::thread runner([&] {
    body();
    finished.set_value();
  });
  if (finished.get_future().wait_for(deadline) == std::future_status::timeout) {
    std::fprintf(stderr, "%s: still running after %lld s\n", what,
                 static_cast<long long>(deadline.count()));
    std::_Exit(EXIT_FAILURE);
  }
  runner.join();
}

using StripCallbacks = void (*)(PF_InData&, PF_UtilCallbacks&);

// Calls the effect with the host's in-data, less the utility callbacks
// `strip` takes away, as a host lacking them would.
PF_Err call_without(fxhost::Host& host, PF_Cmd command, StripCallbacks strip) {
  PF_InData in = host.in_data();
  PF_UtilCallbacks utils = *in.utils;
  in.utils = &utils;
  strip(in, utils);
  PF_OutData out{};
  out.global_data = in.global_data;
  return host.library().entry_point()(command, &in, &out, nullptr, nullptr, nullptr);
}

// A global set-up or tear-down that the host makes fail.
struct BrokenLifecycle {
  const char* name;
  PF_Cmd command;     // tear-down comes after a set-up that succeeded
  const char* fault;  // the host function that fails, if any
  PF_Err fault_code;
  StripCallbacks strip;  // the callbacks the host lacks, if any
  PF_Err result;
  std::size_t handles_left;
};

class BrokenLifecycleTest : public ::testing::TestWithParam<BrokenLifecycle> {};

TEST_P(BrokenLifecycleTest, LeavesNoRenderThreadAndTheLibraryUnloads) {
  const BrokenLifecycle& c = GetParam();
  finish_within(std::chrono::seconds(60), c.name, [&] {
    fxhost::Host host(ONDRAFEL_PLUGIN);
    const int threads_before = count_threads();
    if (c.command == PF_Cmd_GLOBAL_SETDOWN) {
      ASSERT_EQ(host.call(PF_Cmd_GLOBAL_SETUP).err, 0);
    }
    if (c.fault) host.faults().arm(c.fault, c.fault_code);
    const PF_Err err = c.strip ? call_without(host, c.command, c.strip) : host.call(c.command).err;
    EXPECT_EQ(err, c.result);
    EXPECT_EQ(settled_thread_count(threads_before), threads_before);
    EXPECT_EQ(host.handles().live_count(), c.handles_left);
    EXPECT_EQ(host.log().violations(), std::vector<std::string>{});
  });  // the host unloads the library on its way out
}

void no_utils(PF_InData& in, PF_UtilCallbacks&) { in.utils = nullptr; }
void no_lock(PF_InData&, PF_UtilCallbacks& utils) { utils.host_lock_handle = nullptr; }
void no_dispose(PF_InData&, PF_UtilCallbacks& utils) { utils.host_dispose_handle = nullptr; }

INSTANTIATE_TEST_SUITE_P(
    GlobalSetup, BrokenLifecycleTest,
    ::testing::Values(
        BrokenLifecycle{"SetUpRegistrationRefused", PF_Cmd_GLOBAL_SETUP, "AEGP_RegisterWithAEGP", 7,
                        nullptr, 7, 0},
        BrokenLifecycle{"SetUpPreferenceRefused", PF_Cmd_GLOBAL_SETUP, "AEGP_SetLong", 9, nullptr,
                        9, 0},
        BrokenLifecycle{"SetUpWithoutHandleMemory", PF_Cmd_GLOBAL_SETUP, "host_new_handle", 0,
                        nullptr, PF_Err_INTERNAL_STRUCT_DAMAGED, 0},
        BrokenLifecycle{"SetUpHandleNotLocked", PF_Cmd_GLOBAL_SETUP, "host_lock_handle", 0, nullptr,
                        PF_Err_INTERNAL_STRUCT_DAMAGED, 0},
        BrokenLifecycle{"SetUpWithoutUtilityCallbacks", PF_Cmd_GLOBAL_SETUP, nullptr, 0, no_utils,
                        PF_Err_INVALID_CALLBACK, 0},
        BrokenLifecycle{"SetUpWithoutLockCallback", PF_Cmd_GLOBAL_SETUP, nullptr, 0, no_lock,
                        PF_Err_INVALID_CALLBACK, 0},
        BrokenLifecycle{"TearDownHandleNotLocked", PF_Cmd_GLOBAL_SETDOWN, "host_lock_handle", 0,
                        nullptr, PF_Err_INTERNAL_STRUCT_DAMAGED, 0},
        // Without the callbacks the handle cannot be given back: it stays
        // the host's to free.
        BrokenLifecycle{"TearDownWithoutUtilityCallbacks", PF_Cmd_GLOBAL_SETDOWN, nullptr, 0,
                        no_utils, PF_Err_INVALID_CALLBACK, 1},
        BrokenLifecycle{"TearDownWithoutDisposeCallback", PF_Cmd_GLOBAL_SETDOWN, nullptr, 0,
                        no_dispose, PF_Err_INVALID_CALLBACK, 1}),
    CaseName());

}  // namespace
