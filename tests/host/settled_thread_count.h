#pragma once
// count_threads() once a stopped thread has left the list. A joined thread
// stays listed for a moment while the kernel finishes its exit, the longer
// the busier the machine; a count still off after a few seconds is a thread
// that did not stop.
#include <chrono>
#include <thread>

#include "support/thread_count.h"

inline int settled_thread_count(int expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int count = count_threads();
  while (count != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    count = count_threads();
  }
  return count;
}
