#include "host/cli/interruption.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace fxhost::cli {

namespace {
// What the handlers read: only a lock-free flag and a buffer the flag
// guards, as a handler may run on any thread at any moment.
char part_file[PATH_MAX + 1];
std::atomic<bool> part_file_marked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void write_error(const char* text) {
  const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

struct Ending {
  int signal_number;
  const char* line;
};
// Ctrl-C, a kill, a terminal or ssh session that closed.
constexpr Ending kEndings[] = {{SIGINT, "fxhost: interrupted\n"},
                               {SIGTERM, "fxhost: terminated\n"},
                               {SIGHUP, "fxhost: hung up\n"}};

extern "C" void end_on_signal(int signal_number) {
  if (part_file_marked.load()) ::unlink(part_file);
  for (const Ending& ending : kEndings)
    if (ending.signal_number == signal_number) write_error(ending.line);
  ::_exit(128 + signal_number);
}
}  // namespace

void end_cleanly_on_interruption() {
  struct sigaction action {};
  action.sa_handler = end_on_signal;
  sigemptyset(&action.sa_mask);
  // The signals wait while one is handled.
  for (const Ending& ending : kEndings) sigaddset(&action.sa_mask, ending.signal_number);
  for (const Ending& ending : kEndings)
    if (::sigaction(ending.signal_number, &action, nullptr) != 0)
      throw std::runtime_error("cannot handle interruptions");
  // A pipe whose reader has gone fails the write (EPIPE), which is then
  // reported as any failed write is, instead of ending the process unseen.
  if (::signal(SIGPIPE, SIG_IGN) == SIG_ERR) throw std::runtime_error("cannot ignore SIGPIPE");
}

PartFileMark::PartFileMark(const std::string& path) {
  if (path.size() > PATH_MAX) throw std::length_error("file name too long");
  part_file_marked.store(false);
  std::memcpy(part_file, path.c_str(), path.size() + 1);
  part_file_marked.store(true);
}

PartFileMark::~PartFileMark() { part_file_marked.store(false); }

}  // namespace fxhost::cli
