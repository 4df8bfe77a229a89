#include "host/composition/expression_helper_program.h"

#include <unistd.h>

#include <climits>

#include "expression_helper_path.h"

namespace fxhost {

namespace {
constexpr const char kHelperName[] = "fxhost-expressions";
}

std::string expression_helper_program() {
  std::string self(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
  if (n > 0 && std::size_t(n) < self.size()) {
    self.resize(std::size_t(n));
    const std::size_t slash = self.rfind('/');
    if (slash != std::string::npos) {
      const std::string beside = self.substr(0, slash + 1) + kHelperName;
      if (::access(beside.c_str(), X_OK) == 0) return beside;
    }
  }
  return kExpressionHelper;
}

}  // namespace fxhost
