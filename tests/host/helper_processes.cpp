/*
 * Reads the kernel's /proc files to find this process's live children that run the expression
 * helper, to wait until every thread of a process shows the stopped state, and to take a process's
 * peak and current memory in bytes. It also writes a shell script that starts the helper under an
 * optional address-space limit. Each reader parses one text file at a time and gives an empty set,
 * false or 0 when the file cannot be opened or parsed. No state is kept between calls.
 */
#include "helper_processes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/composition/expression_helper_program.h"

std::set<pid_t> expression_helpers() {
  std::set<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (name) state ppid ...
    const std::size_t name_end = line.rfind(')');
    // The name may itself hold ')' or spaces, so the last ')' ends it. The kernel keeps only the
    // first 15 characters of a name, which is why the match is on "(fxhost-expressi".
    if (name_end == std::string::npos || line.find("(fxhost-expressi") == std::string::npos)
      continue;
    // Two places past ')' skips its space to the state letter, which the parent pid follows.
    // Zombies ('Z') are left out because they no longer run.
    std::istringstream rest(line.substr(name_end + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == getpid() && state != 'Z') found.insert(pid);
  }
  closedir(proc);
  return found;
}

bool stopped_whole(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  const auto given_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < given_up) {
    bool all = true;
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return false;
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream stat(tasks + "/" + entry->d_name + "/stat");
      std::string line;
      std::getline(stat, line);
      const std::size_t name_end = line.rfind(')');
      // A task that vanished between listing and reading gives an empty line and counts as not
      // stopped, so the loop looks again 1 ms later.
      if (name_end == std::string::npos || name_end + 2 >= line.size() || line[name_end + 2] != 'T')
        all = false;
    }
    closedir(dir);
    if (all) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

PeakMemory peak_memory(pid_t pid) {
  PeakMemory peak;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // "VmHWM:     1234 kB"
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = line.substr(0, colon);
    if (name != "VmHWM" && name != "VmPeak") continue;
    // The kernel gives these in kB, and stoull skips the spaces before the number. Shifting by 10
    // makes bytes, so 1234 kB becomes 1263616.
    const std::uint64_t bytes = std::uint64_t(std::stoull(line.substr(colon + 1))) << 10;
    (name == "VmHWM" ? peak.resident : peak.address_space) = bytes;
  }
  return peak;
}

std::uint64_t address_space_of(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::uint64_t(std::stoull(line.substr(7))) << 10;
  return 0;
}

std::string helper_in_address_space(const std::string& folder, const std::string& name,
                                    std::uint64_t limit) {
  const std::string program = folder + "/" + name;
  std::ofstream script(program);
  script << "#!/bin/sh\nexport MALLOC_ARENA_MAX=1\n";
  // ulimit -v takes KiB, so 1 GiB (1073741824) is written as 1048576.
  if (limit > 0) script << "ulimit -v " << (limit >> 10) << "\n";
  // exec replaces the shell, so the process whose parent is the test is the helper itself.
  script << "exec " << fxhost::expression_helper_program() << "\n";
  script.close();
  if (!script || chmod(program.c_str(), 0755) != 0)
    throw std::runtime_error(program + ": cannot be written");
  return program;
}
