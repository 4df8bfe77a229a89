#pragma once
// Job that lets go of a frame's read-back result on the render thread, where
// unmapping its buffer and handing the buffer back to its pool must happen.

#include <memory>

#include "core/array_accessor.h"

namespace tolvek {

class PBOCleanUp {
 public:
  explicit PBOCleanUp(std::shared_ptr<I2dArrayAccessor>* result) : result_(result) {}

  template <class Engine>
  void operator()(Engine&) const {
    std::shared_ptr<I2dArrayAccessor> taken;
    taken.swap(*result_);
  }

 private:
  std::shared_ptr<I2dArrayAccessor>* result_;
};

}  // namespace tolvek
