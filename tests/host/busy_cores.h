#pragma once
// A machine made busy on purpose: processes that spin on every core, each
// pinned to its core, for as long as the object lives. What a test does
// meanwhile gets a share of each core, as on a shared CI machine.
#include <sys/types.h>

#include <vector>

class BusyCores {
 public:
  // `per_core` spinning processes on each core this process may use.
  explicit BusyCores(int per_core);
  ~BusyCores();
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

  int count() const { return static_cast<int>(spinners_.size()); }

 private:
  std::vector<pid_t> spinners_;
};
