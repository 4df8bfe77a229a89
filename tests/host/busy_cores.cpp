/*
 * Forks `per_core` spinning children for each core in this process's affinity mask, pins each
 * child to that core, and keeps their pids so the destructor can kill and reap every one.
 */
#include "busy_cores.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

BusyCores::BusyCores(int per_core) {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) throw std::runtime_error("no affinity");
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (!CPU_ISSET(core, &cores)) continue;
    for (int i = 0; i < per_core; ++i) {
      const pid_t child = fork();
      if (child < 0) throw std::runtime_error("no fork");
      if (child == 0) {
        // Gone with the test, whatever ends it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        sched_setaffinity(0, sizeof one, &one);
        // The volatile counter keeps the endless loop from being optimised away; only SIGKILL ends
        // the child.
        for (volatile unsigned long spin = 0;; spin = spin + 1) {
        }
      }
      spinners_.push_back(child);
    }
  }
}

BusyCores::~BusyCores() {
  for (const pid_t child : spinners_) kill(child, SIGKILL);
  // Reaps each killed child, retrying a waitpid interrupted by a signal, so no zombie outlives the
  // object.
  for (const pid_t child : spinners_)
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}
