#pragma once
// A thread such as the GL driver's shader-cache writer: started at global
// set-up, it puts itself at the lowest priority, and an exit handler of its
// library (which stays loaded, as the driver does) joins it. On a saturated
// machine such a thread gets no processor, so an exit that joins it waits
// for the machine; this one never ends at all, which is what that wait looks
// like to the process. TEST_PLUGIN_LINGERING says how it lingers: "waiting"
// (asleep, as the writer is with nothing to write) or "spinning" (busy, as
// it is while it writes), at "nice-19" (SCHED_BATCH at nice 19, as Mesa 22
// puts it) or at "idle" (SCHED_IDLE).
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

struct Lingering {
  pthread_t thread{};
  sem_t lowered{};
  bool idle = false;
  bool spins = false;
};
Lingering lingering;

extern "C" void* linger(void*) {
  const sched_param none{};
  if (lingering.idle) {
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
  } else {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &none);
  }
  sem_post(&lingering.lowered);
  if (lingering.spins)
    for (volatile unsigned long turns = 0;; turns = turns + 1) {
    }
  for (;;) pause();
}

extern "C" void join_lingering_thread() { pthread_join(lingering.thread, nullptr); }

// Once, at global set-up, when TEST_PLUGIN_LINGERING asks for it; returns
// once the thread is at its priority.
void start_lingering_thread() {
  static bool started = false;
  const char* how = std::getenv("TEST_PLUGIN_LINGERING");
  if (how == nullptr || started) return;
  lingering.idle = std::strstr(how, "idle") != nullptr;
  lingering.spins = std::strstr(how, "spinning") != nullptr;
  sem_init(&lingering.lowered, 0, 0);
  if (pthread_create(&lingering.thread, nullptr, linger, nullptr) != 0) return;
  started = true;
  while (sem_wait(&lingering.lowered) != 0) {
  }
  std::atexit(join_lingering_thread);
}

}  // namespace
