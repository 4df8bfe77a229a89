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

extern "C" void end_on_signal(int signal_number) {
  if (part_file_marked.load()) ::unlink(part_file);
  write_error(signal_number == SIGINT ? "fxhost: interrupted\n" : "fxhost: terminated\n");
  ::_exit(128 + signal_number);
}
}  // namespace

void end_cleanly_on_interruption() {
  struct sigaction action {};
  action.sa_handler = end_on_signal;
  sigemptyset(&action.sa_mask);
  // Both signals wait while one is handled.
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  for (const int signal_number : {SIGINT, SIGTERM})
    if (::sigaction(signal_number, &action, nullptr) != 0)
      throw std::runtime_error("cannot handle interruptions");
}

PartFileMark::PartFileMark(const std::string& path) {
  if (path.size() > PATH_MAX) throw std::length_error("file name too long");
  part_file_marked.store(false);
  std::memcpy(part_file, path.c_str(), path.size() + 1);
  part_file_marked.store(true);
}

PartFileMark::~PartFileMark() { part_file_marked.store(false); }

}  // namespace fxhost::cli
