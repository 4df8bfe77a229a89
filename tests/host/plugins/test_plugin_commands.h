#pragma once
// Commands the stand-in plug-in understands, each breaking (or keeping) one
// host rule. Numbers above the host's own commands.
enum TestPluginCommand {
  kAcquireWithoutRelease = 100,
  kReleaseWithoutAcquire,
  kAcquireUnknownSuite,
  kAcquireWrongVersion,
  kDisposeLockedHandle,
  kDisposeTwice,
  kNestedLocks,
  kLeakHandle,
  kClobberMessageGuard,
  kOversizedSprintf,
  kSprintfThroughSuite,
};
