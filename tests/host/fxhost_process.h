#pragma once
// fxhost run as a user runs it: a process of its own, its output captured.
#include <string>
#include <vector>

struct FxhostRun {
  int status;  // the exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

struct FxhostLimits {
  // Largest file the process may write (its RLIMIT_FSIZE), -1 for no limit.
  long max_file_bytes = -1;
  // Memory the process may take, -1 for no limit: its address space
  // (RLIMIT_AS), or under AddressSanitizer, which needs far more address
  // space than it uses, the largest single allocation.
  long max_memory_bytes = -1;
};

// Runs fxhost with `args`, TOLVEK_VERBOSE removed from its environment.
FxhostRun run_fxhost(const std::vector<std::string>& args, FxhostLimits limits = {});
// The same with another copy of fxhost.
FxhostRun run_fxhost_at(const std::string& program, const std::vector<std::string>& args,
                        FxhostLimits limits = {});

// Whether `text` (a run's output, say) holds `part`.
bool mentions(const std::string& text, const std::string& part);
