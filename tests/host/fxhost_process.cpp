/*
 * Runs fxhost as a child process for the tests. run_fxhost_at forks, may cap the child's file size
 * and memory, execs, drains both output pipes until they close, then reaps the child. start_fxhost
 * leaves the child running with standard error in an unnamed file; one of the two wait calls must
 * then reap it and read and close that file.
 */
#include "fxhost_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Set under GCC's macro or Clang's feature test; an address-space limit would clash with the
// sanitizer's large reserved shadow memory.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Child side, before exec: a set-up step that failed ends the child with
// status 127, so that the run fails instead of testing fxhost without it
// (its standard error not captured, a limit not set).
void or_exit(bool done) {
  if (!done) _exit(127);
}

// Child side, before exec: allocations past the limit fail as they do
// when memory runs out.
void limit_memory(long bytes) {
  // Existing sanitizer options are kept, joined by ':'. The cap counts whole MiB, so 512 MiB gives
  // 536870912 / 1048576 = 512, and it bounds each single allocation rather than the total.
  if (kAddressSanitizer) {
    const char* given = std::getenv("ASAN_OPTIONS");
    std::string options = given != nullptr ? given : "";
    if (!options.empty()) options += ":";
    options += "allocator_may_return_null=1:max_allocation_size_mb=" +
               std::to_string(bytes / (1024 * 1024));
    or_exit(setenv("ASAN_OPTIONS", options.c_str(), 1) == 0);
    return;
  }
  // Soft and hard limits are equal, so the child cannot raise it.
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  or_exit(setrlimit(RLIMIT_AS, &limit) == 0);
}

}  // namespace

void exec_fxhost(const std::vector<std::string>& args) { exec_fxhost_at(FXHOST, args); }

void exec_fxhost_at(const std::string& program, const std::vector<std::string>& args) {
  // Cleared so the child sees the verbose variable only if fxhost sets it itself.
  unsetenv("TOLVEK_VERBOSE");
  // execv takes non-const pointers but does not change them; argv[0] is the program path.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only when exec failed.
  _exit(127);
}

StartedFxhost start_fxhost(const std::vector<std::string>& args, int out) {
  // A file of no name, not a pipe: nothing has to read it while fxhost runs.
  const int err_file = open(::testing::TempDir().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (err_file < 0) throw std::runtime_error("no file for standard error");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("no fork");
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    or_exit(null >= 0);
    // A negative out sends standard output to /dev/null. dup2 drops close-on-exec from the copy,
    // so standard error survives exec while the original descriptors close.
    or_exit(dup2(out >= 0 ? out : null, STDOUT_FILENO) >= 0);
    or_exit(dup2(err_file, STDERR_FILENO) >= 0);
    exec_fxhost(args);
  }
  return {child, err_file};
}

namespace {
// What an ended fxhost wrote to standard error; its file is closed.
std::string take_standard_error(const StartedFxhost& started) {
  std::string err;
  char block[4096];
  // The child's writes moved the shared file offset to the end; pread from offset err.size() reads
  // from the start without seeking.
  for (ssize_t n; (n = pread(started.err_file, block, sizeof block, off_t(err.size()))) > 0;)
    err.append(block, std::size_t(n));
  close(started.err_file);
  return err;
}
}  // namespace

int wait_for_fxhost(const StartedFxhost& started, std::string& err) {
  int status = 0;
  waitpid(started.pid, &status, 0);
  err = take_standard_error(started);
  return status;
}

std::optional<int> wait_for_fxhost_within(const StartedFxhost& started, std::chrono::seconds limit,
                                          std::string& err) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // waitpid returns 0 while the child runs and is retried on EINTR; checking every 10 ms, a 5 s
  // limit makes about 500 checks.
  for (pid_t ended; (ended = waitpid(started.pid, &status, WNOHANG)) != started.pid;) {
    if (ended < 0 && errno != EINTR) throw std::runtime_error("no child to wait for");
    if (std::chrono::steady_clock::now() >= give_up) {
      // Killed, then reaped so no zombie stays; err keeps what was written before the kill.
      kill(started.pid, SIGKILL);
      wait_for_fxhost(started, err);
      return std::nullopt;
    }
    usleep(10000);
  }
  err = take_standard_error(started);
  return status;
}

FxhostRun run_fxhost(const std::vector<std::string>& args, FxhostLimits limits) {
  return run_fxhost_at(FXHOST, args, limits);
}

FxhostRun run_fxhost_at(const std::string& program, const std::vector<std::string>& args,
                        FxhostLimits limits) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("no pipe");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("no fork");
  if (child == 0) {
    or_exit(dup2(out_pipe[1], STDOUT_FILENO) >= 0);
    or_exit(dup2(err_pipe[1], STDERR_FILENO) >= 0);
    close(out_pipe[0]);
    close(err_pipe[0]);
    // A negative limit means none.
    if (limits.max_file_bytes >= 0) {
      // Past the limit a write fails with EFBIG instead of ending the process.
      or_exit(signal(SIGXFSZ, SIG_IGN) != SIG_ERR);
      const rlimit limit{static_cast<rlim_t>(limits.max_file_bytes),
                         static_cast<rlim_t>(limits.max_file_bytes)};
      or_exit(setrlimit(RLIMIT_FSIZE, &limit) == 0);
    }
    if (limits.max_memory_bytes >= 0) limit_memory(limits.max_memory_bytes);
    exec_fxhost_at(program, args);
  }
  // The parent's write ends must close, or read would never return 0 after the child exits.
  close(out_pipe[1]);
  close(err_pipe[1]);
  FxhostRun run{-1, {}, {}};
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open_pipes = 2;
  // Both pipes are read as data arrives so neither fills and stalls the child; POLLHUP leads to a
  // final read returning 0, and fd -1 makes poll skip that entry.
  while (open_pipes > 0) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char block[4096];
      const ssize_t n = read(fds[i].fd, block, sizeof block);
      if (n > 0) {
        texts[i]->append(block, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal leaves status at -1.
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

bool mentions(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}
