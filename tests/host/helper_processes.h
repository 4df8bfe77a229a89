#pragma once
// The expression helpers this test process started, as the system shows
// them.
#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>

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

// The address space the process `pid` has now, in bytes (0 when it cannot
// be read).
std::uint64_t address_space_of(pid_t pid);

// A script `name` in `folder` that runs the build's expression helper in an
// address space of at most `limit` bytes (0 for no limit), with one arena of
// memory, so that no thread's arena holds address space in reserve.
std::string helper_in_address_space(const std::string& folder, const std::string& name,
                                    std::uint64_t limit);
