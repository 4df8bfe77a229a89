// The host's own rules: each breach by a plug-in is reported.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/host.h"
#include "plugins/test_plugin_commands.h"

namespace {

bool mentions(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(HostRules, BreachesAreReported) {
  const struct {
    int command;
    std::string breach;
  } cases[] = {
      {kAcquireWithoutRelease, "did not release suite \"PF ANSI Suite\" v1"},
      {kReleaseWithoutAcquire, "that was not acquired"},
      {kDisposeLockedHandle, "dispose of locked handle"},
      {kDisposeTwice, "dispose of unknown handle"},
      {kClobberMessageGuard, "wrote past the end of the return message"},
      {kOversizedSprintf, "declared 1000 bytes where only 256 remain"},
  };
  fxhost::Host host(TEST_PLUGIN);
  for (const auto& c : cases) {
    host.log().clear();
    host.call(c.command);
    EXPECT_TRUE(mentions(host.log().violations(), c.breach)) << "command " << c.command;
  }
}

TEST(HostRules, WellBehavedCallsBreakNothing) {
  fxhost::Host host(TEST_PLUGIN);
  const std::size_t live = host.handles().live_count();
  EXPECT_EQ(host.call(kNestedLocks).err, 0);  // nested locks return the same block
  const fxhost::CallResult formatted = host.call(kSprintfThroughSuite);
  EXPECT_EQ(formatted.err, 0);
  EXPECT_EQ(formatted.message, "42%");
  EXPECT_TRUE(host.log().violations().empty());
  EXPECT_EQ(host.handles().live_count(), live);
  EXPECT_EQ(host.log().messages().back(), "42%");  // every shown message is logged
}

TEST(HostRules, OversizedWriteStopsAtTheEndOfTheMessage) {
  fxhost::Host host(TEST_PLUGIN);
  const fxhost::CallResult r = host.call(kOversizedSprintf);
  EXPECT_EQ(r.message, std::string(255, 'y'));
  EXPECT_FALSE(mentions(host.log().violations(), "wrote past the end"));
}

TEST(HostRules, SuitesTheHostDoesNotServeAreRefused) {
  fxhost::Host host(TEST_PLUGIN);
  EXPECT_EQ(host.call(kAcquireUnknownSuite).err, 516);
  EXPECT_EQ(host.call(kAcquireWrongVersion).err, 516);
  host.suites().refuse(kPFANSISuite, kPFANSISuiteVersion1);
  EXPECT_EQ(host.call(kSprintfThroughSuite).err, 516);
  EXPECT_TRUE(host.log().violations().empty());
}

TEST(HostRules, InjectedFaults) {
  fxhost::Host host(TEST_PLUGIN);
  host.faults().arm("PF ANSI Suite sprintf", 1);
  EXPECT_EQ(host.call(kSprintfThroughSuite).err, 516);
  EXPECT_EQ(host.call(kSprintfThroughSuite).err, 0);  // one failure only
  host.faults().arm("AcquireSuite PF ANSI Suite", 1, 2);
  EXPECT_EQ(host.call(kSprintfThroughSuite).err, 0);
  EXPECT_EQ(host.call(kSprintfThroughSuite).err, 516);
}

TEST(HostRules, HandleTableCountsLiveHandlesAndLocks) {
  fxhost::Host host(TEST_PLUGIN);
  fxhost::HandleTable& handles = host.handles();
  PF_Handle h = handles.create(32);
  EXPECT_EQ(handles.live_count(), 1u);
  void* first = handles.lock(h);
  EXPECT_EQ(handles.lock(h), first);
  EXPECT_EQ(handles.lock_count(h), 2);
  handles.unlock(h);
  handles.unlock(h);
  handles.unlock(h);  // one too many
  EXPECT_TRUE(mentions(host.log().violations(), "not locked"));
  EXPECT_EQ(handles.size_of(h), 32u);
  handles.dispose(h);
  EXPECT_EQ(handles.live_count(), 0u);
  host.call(kLeakHandle);
  EXPECT_EQ(handles.live_count(), 1u);
}

// A block whose lock the host refused is not the plug-in's to write: the
// breach shows at the next lock the host grants, or when the handle goes;
// a block left alone shows none.
TEST(HostRules, WritingABlockWhoseLockWasRefusedBreaksTheRules) {
  fxhost::Host host(TEST_PLUGIN);
  fxhost::HandleTable& handles = host.handles();
  for (const bool next_lock_granted : {true, false}) {
    SCOPED_TRACE(next_lock_granted ? "found at the next lock" : "found at disposal");
    PF_Handle written = handles.create(8);
    PF_Handle untouched = handles.create(8);
    handles.refuse_lock(written);
    handles.refuse_lock(untouched);
    static_cast<unsigned char*>(*written)[3] ^= 0xFF;
    if (next_lock_granted) {
      for (PF_Handle h : {written, untouched}) {
        handles.lock(h);
        handles.unlock(h);
      }
    }
    handles.dispose(untouched);
    handles.dispose(written);
    EXPECT_EQ(host.log().violations().size(), 1u);
    EXPECT_TRUE(mentions(host.log().violations(), "written while the host refused its lock"));
    host.log().clear();
  }
}

// A block stays put while any lock holds it; let go, it moves with its
// bytes, and the master pointer the handle is follows it.
TEST(HostRules, HandleTableCanMoveBlocksNoLockHolds) {
  fxhost::Host host(TEST_PLUGIN);
  fxhost::HandleTable& handles = host.handles();
  const PF_Handle h = handles.create(4);
  handles.move_when_unlocked(true);
  auto* first = static_cast<unsigned char*>(handles.lock(h));
  std::memcpy(first, "abc", 4);
  EXPECT_EQ(handles.lock(h), first);
  handles.unlock(h);
  EXPECT_EQ(handles.peek(h), first) << "moved while still locked";
  handles.unlock(h);
  const void* moved = handles.peek(h);
  EXPECT_NE(moved, first);
  EXPECT_EQ(*h, moved);
  EXPECT_STREQ(static_cast<const char*>(moved), "abc");

  handles.move_when_unlocked(false);
  void* last = handles.lock(h);
  handles.unlock(h);
  EXPECT_EQ(handles.peek(h), last);
  handles.dispose(h);
  EXPECT_TRUE(host.log().violations().empty());
}

// The deliverable and the stand-in run side by side, calls interleaved: each
// handle, suite, fault and breach lands in the host whose call made it.
TEST(HostRules, TwoHostsInOneProcessKeepApart) {
  fxhost::Host effect(ONDRAFEL_PLUGIN);
  fxhost::Host stand_in(TEST_PLUGIN);
  stand_in.faults().arm("AcquireSuite PF ANSI Suite", 1);

  ASSERT_EQ(effect.setup_params().err, 0);
  const std::size_t effect_handles = effect.handles().live_count();
  const int effect_suites = effect.suites().acquisitions();
  EXPECT_EQ(stand_in.call(kLeakHandle).err, 0);
  EXPECT_EQ(effect.call(PF_Cmd_ABOUT).err, 0);  // the fault is armed in the other host
  EXPECT_EQ(stand_in.call(kSprintfThroughSuite).err, 516);
  EXPECT_EQ(stand_in.call(kAcquireWithoutRelease).err, 0);

  EXPECT_EQ(effect.params().size(), 214u);
  EXPECT_EQ(stand_in.params().size(), 1u);
  EXPECT_EQ(effect.handles().live_count(), effect_handles);
  EXPECT_EQ(stand_in.handles().live_count(), 1u);
  EXPECT_EQ(effect.suites().acquisitions(), effect_suites + 1);
  EXPECT_EQ(stand_in.suites().acquisitions(), 1);
  EXPECT_TRUE(effect.log().violations().empty());
  EXPECT_EQ(stand_in.log().violations().size(), 1u);
  EXPECT_NE(effect.in_data().effect_ref, stand_in.in_data().effect_ref);
}

}  // namespace
