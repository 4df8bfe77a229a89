#pragma once
#include <stdexcept>

namespace tolvek {

// The warning that the lights need more shadow sources than the renderer has.
class TooManyShadowCasters : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tolvek
