#pragma once
#include <dirent.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

// Threads of this process named `name`, as the kernel lists them. GL
// drivers and the task scheduler keep pools of their own threads, so tests
// count the render thread by its name.
inline int count_threads(const std::string& name = "tolvek-render") {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
      std::string line;
      if (std::getline(comm, line) && line == name) ++n;
    }
    closedir(d);
  }
  return n;
}

// count_threads() once a stopped thread has left the list. A joined thread
// stays listed for a moment while the kernel finishes its exit, the longer
// the busier the machine; a count still off after a few seconds is a thread
// that did not stop.
inline int settled_thread_count(int expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int count = count_threads();
  while (count != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    count = count_threads();
  }
  return count;
}
