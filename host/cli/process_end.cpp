#include "host/cli/process_end.h"

#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define FXHOST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define FXHOST_LEAK_CHECK 1
#endif
#endif
#ifdef FXHOST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace fxhost::cli {

namespace {

// Long enough for a writer that gets a processor to finish its entry (a few
// milliseconds each); short beside a run, however loaded the machine is.
constexpr std::chrono::milliseconds kChanceToFinish{1000};
constexpr std::chrono::milliseconds kLookAgain{10};

struct Priority {
  int policy;  // without SCHED_RESET_ON_FORK
  int nice;

  // How the thread fares for a processor against others on a saturated
  // machine, as an order: real-time above any nice value, SCHED_IDLE below.
  int standing() const {
    switch (policy) {
      case SCHED_FIFO:
      case SCHED_RR:
      case SCHED_DEADLINE:
        return 100;
      case SCHED_IDLE:
        return -100;
      default:
        return -nice;
    }
  }
};

// Nothing for a thread that has ended meanwhile.
std::optional<Priority> priority_of(pid_t thread) {
  const int policy = sched_getscheduler(thread);
  if (policy < 0) return std::nullopt;
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
  if (nice == -1 && errno != 0) return std::nullopt;
  return Priority{policy & ~SCHED_RESET_ON_FORK, nice};
}

std::vector<pid_t> threads_below(pid_t self, const Priority& own) {
  std::vector<pid_t> below;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return below;
  while (const dirent* entry = readdir(tasks)) {
    char* end = nullptr;
    const long thread = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || thread <= 0 || thread == self) continue;
    const std::optional<Priority> its = priority_of(static_cast<pid_t>(thread));
    if (its && its->standing() < own.standing()) below.push_back(static_cast<pid_t>(thread));
  }
  closedir(tasks);
  return below;
}

// The kernel ends each thread of an ending process on that thread's own turn
// for a processor, which a starved one may not get for many seconds: raised
// to the caller's priority, it ends as soon as the caller. Only where the
// system allows it (privileges, or an RLIMIT_NICE that reaches the caller's
// nice value); elsewhere the thread keeps its priority.
void raise_to(pid_t thread, const Priority& own) {
  if (own.policy != SCHED_OTHER && own.policy != SCHED_BATCH) return;
  const sched_param none{};
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(thread), own.nice) == 0)
    sched_setscheduler(thread, own.policy, &none);
}

// Running, waiting for a processor or for the disk: not asleep waiting for
// work, and not ended.
bool at_work(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The state follows the name, which is in parentheses and may hold any.
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= line.size()) return false;
  const char state = line[name_end + 2];
  return state == 'R' || state == 'D';
}

}  // namespace

void end_past_lower_priority_threads(int status) {
  const pid_t self = gettid();
  const std::optional<Priority> own = priority_of(self);
  if (!own) return;
  const std::vector<pid_t> below = threads_below(self, *own);
  if (below.empty()) return;
  for (const pid_t thread : below) raise_to(thread, *own);
  const auto give_up = std::chrono::steady_clock::now() + kChanceToFinish;
  while (std::any_of(below.begin(), below.end(), at_work) &&
         std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(kLookAgain);
  // What exit would still flush; standard output is already checked.
  std::fflush(nullptr);
#ifdef FXHOST_LEAK_CHECK
  __lsan_do_leak_check();
#endif
  _exit(status);
}

}  // namespace fxhost::cli
