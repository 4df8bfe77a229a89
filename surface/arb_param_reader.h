#pragma once
// The source a grid is rebuilt from when a stored value is loaded.
#include <cstdint>

#include "surface/cp_handle.h"

namespace tolvek {

class IARBParamReader {
 public:
  virtual ~IARBParamReader() = default;
  virtual CpHandle read_handle() = 0;
  virtual bool read_bool() = 0;
  virtual std::int32_t read_int() = 0;
  virtual float read_float() = 0;
  // True when the source still holds a grid of that many cells.
  virtual bool has_room(std::int32_t cell_count) = 0;
};

}  // namespace tolvek
