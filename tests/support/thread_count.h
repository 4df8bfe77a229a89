#pragma once
#include <dirent.h>

#include <fstream>
#include <string>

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
