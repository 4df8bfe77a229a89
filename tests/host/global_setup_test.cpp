// Global set-up and tear-down of the real deliverable through the host.
#include <gtest/gtest.h>

#include "host/host.h"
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
  EXPECT_EQ(count_threads(), threads_before + 1);  // the render thread runs
  EXPECT_EQ(host.aegp().name_of(101), "Tolvek Ondrafel Pro");

  const fxhost::CallResult setdown = host.call(PF_Cmd_GLOBAL_SETDOWN);
  EXPECT_EQ(setdown.err, 0);
  EXPECT_EQ(host.out_data().global_data, nullptr);
  EXPECT_EQ(host.handles().live_count(), 0u);
  EXPECT_EQ(count_threads(), threads_before);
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
    bool keeps_record;  // the preference comes after the record is in place
  } cases[] = {
      {"AEGP_RegisterWithAEGP", 7, false},
      {"AEGP_SetLong", 9, true},
      {"host_new_handle", PF_Err_INTERNAL_STRUCT_DAMAGED, false},
  };
  fxhost::Host host(ONDRAFEL_PLUGIN);
  const int threads_before = count_threads();
  for (const auto& c : cases) {
    host.faults().arm(c.fault, c.code);
    const fxhost::CallResult r = host.call(PF_Cmd_GLOBAL_SETUP);
    EXPECT_EQ(r.err, c.code) << c.fault;
    EXPECT_EQ(host.out_data().global_data != nullptr, c.keeps_record) << c.fault;
    host.call(PF_Cmd_GLOBAL_SETDOWN);
    EXPECT_EQ(host.handles().live_count(), 0u) << c.fault;
    EXPECT_EQ(count_threads(), threads_before) << c.fault;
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

}  // namespace
