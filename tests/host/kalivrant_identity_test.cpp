// Tolvek Kalivrant through the host: who it says it is and the parameters it
// declares.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "host/host.h"
#include "support/golden_param_table.h"
#include "support/thread_count.h"

namespace {

// This is the preference section the set-up is expected to key its entry under, with its spelling
// kept as it stands.
constexpr const char* kSection = "EffectsCompatability -- Effect MP Compatible 6";

// The head of the effect's global record, in its documented field order.
struct GlobalRecordHead {
  // These fields are filled from the global handle's first bytes by memcpy, so their order and
  // widths must match the effect's record.
  std::int32_t param_count;
  std::int32_t aegp_plugin_id;
  std::uint8_t shadow_warning_given;  // a bool, read as its byte
};

TEST(KalivrantIdentity, ResourceNamesTheEffect) {
  fxhost::Host host(KALIVRANT_PLUGIN);
  const PF_PluginResource& r = host.library().resource();
  EXPECT_STREQ(r.name, "Tolvek Kalivrant");
  EXPECT_STREQ(r.match_name, "Tolvek Kalivrant");
  EXPECT_STREQ(r.category, "Tolvek");
}

TEST(KalivrantIdentity, AboutShowsItsProductLine) {
  fxhost::Host host(KALIVRANT_PLUGIN);
  const fxhost::CallResult r = host.call(PF_Cmd_ABOUT);
  // About succeeds and returns its text in message, with the lines split by a carriage return.
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.message,
            "Kalivrant AE V1.1 CS6\r"
            "Copyright 2007-2012 Tolvek. Bends a layer onto a bicubic surface in 3D.");
  EXPECT_TRUE(host.log().violations().empty());
}

TEST(KalivrantIdentity, GlobalSetUpRegistersAndKeysThePreferenceUnderItsName) {
  fxhost::Host host(KALIVRANT_PLUGIN);
  // The thread count is taken before set-up, so that the one thread set-up starts, and its ending
  // at set-down, can both be checked.
  const int threads_before = settled_thread_count(0);
  ASSERT_EQ(host.call(PF_Cmd_GLOBAL_SETUP).err, 0);
  const PF_Handle handle = host.out_data().global_data;
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(count_threads(), threads_before + 1);
  GlobalRecordHead head;
  // sizeof head includes any padding after the last byte, so the handle must be at least that
  // large for the memcpy.
  ASSERT_GE(host.handles().size_of(handle), sizeof head);
  std::memcpy(&head, host.handles().peek(handle), sizeof head);
  EXPECT_EQ(head.param_count, 225);
  // The plug-in id must resolve, through the host, to the effect's own name.
  EXPECT_EQ(host.aegp().name_of(head.aegp_plugin_id), "Tolvek Kalivrant");
  EXPECT_EQ(head.shadow_warning_given, 0);
  EXPECT_TRUE(host.preferences().has(kSection, "Tolvek Kalivrant"));
  EXPECT_EQ(host.preferences().get_long(kSection, "Tolvek Kalivrant", -1), 0);
  // The key is the effect's own name only, not the other product's.
  EXPECT_FALSE(host.preferences().has(kSection, "Tolvek Ondrafel Pro"));

  ASSERT_EQ(host.call(PF_Cmd_GLOBAL_SETDOWN).err, 0);
  // Set-down must give back every handle that set-up allocated.
  EXPECT_EQ(host.handles().live_count(), 0u);
  EXPECT_EQ(settled_thread_count(threads_before), threads_before);
  EXPECT_TRUE(host.log().violations().empty());
}

TEST(KalivrantParamsThroughHost, MatchTheGoldenTable) {
  fxhost::Host host(KALIVRANT_PLUGIN);
  const fxhost::CallResult r = host.setup_params();
  ASSERT_EQ(r.err, 0) << r.message;
  EXPECT_EQ(host.out_data().num_params, 225);
  expect_params_match(host.params(), golden_kalivrant_param_table());
  ASSERT_EQ(host.params().ui_registrations().size(), 1u);
  EXPECT_EQ(host.params().ui_registrations()[0].param_count, 225u);  // after the last parameter
  EXPECT_TRUE(host.log().violations().empty());
}

TEST(KalivrantParamsThroughHost, SetUpTwiceDeclaresTheSameSet) {
  fxhost::Host host(KALIVRANT_PLUGIN);
  ASSERT_EQ(host.setup_params().err, 0);
  // This counts the handles alive after one set-up; a second set-up leaving more would mean the
  // first set's handles were kept.
  const std::size_t live = host.handles().live_count();
  ASSERT_EQ(host.setup_params().err, 0);
  expect_params_match(host.params(), golden_kalivrant_param_table());
  EXPECT_EQ(host.handles().live_count(), live);  // the first set's default grid went back
}

}  // namespace
