#pragma once
// The expression helpers this test process started, as the system shows
// them.
#include <sys/types.h>

#include <cstdint>
#include <set>

// The test's own children that run the expression helper, alive.
std::set<pid_t> expression_helpers();

// Waits until every thread of `pid` has stopped, as a stop signal stops
// them one by one after it is sent; false when they had not after 60 s.
bool stopped_whole(pid_t pid);

// What the system says of a process's memory: its peak resident set and
// its peak address space, in bytes (0 when it cannot be read).
struct PeakMemory {
  std::uint64_t resident = 0;
  std::uint64_t address_space = 0;
};
PeakMemory peak_memory(pid_t pid);
