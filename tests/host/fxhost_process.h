#pragma once
// fxhost run as a user runs it: a process of its own, its output captured.
#include <sys/types.h>

#include <chrono>
#include <optional>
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

// Child side, after fork: replaces the process with fxhost and `args`.
[[noreturn]] void exec_fxhost(const std::vector<std::string>& args);
// The same with another copy of fxhost.
[[noreturn]] void exec_fxhost_at(const std::string& program, const std::vector<std::string>& args);

// fxhost started without waiting for it, its standard error kept in a file
// of its own and its standard output going to `out` (-1: thrown away).
struct StartedFxhost {
  pid_t pid;
  int err_file;
};
StartedFxhost start_fxhost(const std::vector<std::string>& args, int out = -1);
// Waits for it to end: its status as waitpid gives it, and what it wrote
// to standard error.
int wait_for_fxhost(const StartedFxhost& started, std::string& err);
// The same, as a guard against a process that never ends: nothing when it
// had not ended `limit` after this call, and it is then killed.
std::optional<int> wait_for_fxhost_within(const StartedFxhost& started, std::chrono::seconds limit,
                                          std::string& err);

// Whether `text` (a run's output, say) holds `part`.
bool mentions(const std::string& text, const std::string& part);
