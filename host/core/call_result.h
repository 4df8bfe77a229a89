#pragma once
#include <string>

#include "sdk/pf_basic.h"

namespace fxhost {

// What one command returned: the result code and the return message.
struct CallResult {
  PF_Err err;
  std::string message;  // empty when the effect left none
};

}  // namespace fxhost
