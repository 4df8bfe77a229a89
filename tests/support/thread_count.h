#pragma once
#include <dirent.h>

#include <chrono>
#include <fstream>
#include <sstream>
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

// Every thread of this process, whatever started it.
inline int count_all_threads() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

// Threads of this process that have not begun to exit. A joined thread is
// past that point for good, though the kernel may list it for a moment
// more; one that was only told to end may still be running its code.
inline int count_running_threads() {
  constexpr unsigned long kExiting = 0x4;  // the kernel's PF_EXITING task flag
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream stat_file(std::string("/proc/self/task/") + e->d_name + "/stat");
      std::string stat;
      if (!std::getline(stat_file, stat)) continue;  // gone meanwhile
      // The fields after the name (which may hold anything, even ")"):
      // state, ppid, pgrp, session, tty, tpgid, flags.
      std::istringstream fields(stat.substr(stat.rfind(')') + 1));
      std::string skipped;
      unsigned long flags = 0;
      for (int i = 0; i < 6; ++i) fields >> skipped;
      fields >> flags;
      n += (flags & kExiting) == 0;
    }
    closedir(d);
  }
  return n;
}

// The names of every thread of this process, for a failure message.
inline std::string thread_names() {
  std::string names;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
      std::string line;
      std::getline(comm, line);
      names += (names.empty() ? "" : ", ") + line;
    }
    closedir(d);
  }
  return names;
}

// count() once a stopped thread has left the list. A joined thread stays
// listed for a moment while the kernel finishes its exit, the longer the
// busier the machine; a count still off after a few seconds is a thread
// that did not stop.
template <class Count>
int settled_count(int expected, Count count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int n = count();
  while (n != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    n = count();
  }
  return n;
}

// The render threads, settled.
inline int settled_thread_count(int expected) {
  return settled_count(expected, [] { return count_threads(); });
}
