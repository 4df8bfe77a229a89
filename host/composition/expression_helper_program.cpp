#include "host/composition/expression_helper_program.h"

#include <unistd.h>

#include <climits>
#include <mutex>
#include <utility>

namespace fxhost {

namespace {

constexpr const char kHelperName[] = "fxhost-expressions";

struct Chosen {
  std::mutex mutex;
  std::string program;
};

// Reached through a function: a program may name its helper from a static
// object's constructor, before this file's own statics are made.
Chosen& chosen() {
  static Chosen held;
  return held;
}

}  // namespace

void use_expression_helper_program(std::string program) {
  Chosen& c = chosen();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.program = std::move(program);
}

std::string expression_helper_program() {
  {
    Chosen& c = chosen();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.program.empty()) return c.program;
  }
  // Beside the program even when it cannot run, so that the failure names
  // the file the user must mend.
  std::string self(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
  if (n <= 0 || std::size_t(n) >= self.size()) return kHelperName;
  self.resize(std::size_t(n));
  return self.substr(0, self.rfind('/') + 1) + kHelperName;
}

}  // namespace fxhost
