#pragma once
#include <stdexcept>

namespace fxhost {

// A failure of the host itself (a library it refuses, a bad command line).
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace fxhost
