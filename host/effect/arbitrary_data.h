#pragma once
// The effect's arbitrary-data operations as the host reaches them: the host
// cannot look inside such a value, so it copies, compares, interpolates,
// flattens and disposes it only through the effect's own selectors.
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/pf_basic.h"

namespace fxhost {

class ArbitraryData {
 public:
  virtual ~ArbitraryData() = default;
  // A new handle holding a copy of `source` (the effect's COPY).
  virtual PF_Handle copy(int index, PF_Handle source) = 0;
  virtual void dispose(int index, PF_Handle handle) = 0;
  // A new handle between two keyframe values at fraction t in [0, 1].
  virtual PF_Handle interpolate(int index, PF_Handle left, PF_Handle right, double t) = 0;
  virtual bool equal(int index, PF_Handle a, PF_Handle b) = 0;
  virtual std::vector<std::uint8_t> flatten(int index, PF_Handle handle) = 0;
  // A new handle from stored bytes; the effect's message, if it gave one,
  // goes to `message` (the host shows it and keeps the effect's answer).
  virtual PF_Handle unflatten(int index, const std::vector<std::uint8_t>& bytes,
                              std::string& message) = 0;
};

}  // namespace fxhost
