#pragma once
// A grid handle locked for one scope and unlocked on every way out.
#include "sdk/pf_effect.h"
#include "surface/control_point_grid.h"

namespace tolvek {

class ScopedGridHandleLock {
 public:
  // A missing handle is not locked. A handle the host cannot lock, or one
  // too small to hold a grid, gives no grid.
  ScopedGridHandleLock(const PF_UtilCallbacks& utils, PF_Handle handle);
  ~ScopedGridHandleLock();
  ScopedGridHandleLock(const ScopedGridHandleLock&) = delete;
  ScopedGridHandleLock& operator=(const ScopedGridHandleLock&) = delete;

  ControlPointGrid* grid() const { return grid_; }

 private:
  const PF_UtilCallbacks& utils_;
  PF_Handle handle_;
  void* locked_ = nullptr;
  ControlPointGrid* grid_ = nullptr;
};

}  // namespace tolvek
