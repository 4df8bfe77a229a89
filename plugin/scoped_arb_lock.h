#pragma once
// The grid parameter's value, locked for one scope and unlocked on every way
// out. The parameter's index is the deliverable's to give.
#include "plugin/grid/scoped_grid_handle_lock.h"
#include "sdk/pf_effect.h"

class ScopedArbLock {
 public:
  // A grid parameter without a value handle: std::runtime_error "Cannot get
  // handle.". A handle the host cannot lock or too small for a grid:
  // PFErrException 512. No handle callbacks: 515.
  ScopedArbLock(const PF_InData* in_data, PF_ParamDef* const params[], int grid_index);
  ScopedArbLock(const ScopedArbLock&) = delete;
  ScopedArbLock& operator=(const ScopedArbLock&) = delete;

  ControlPointGrid& grid() const { return *grid_; }

 private:
  tolvek::ScopedGridHandleLock lock_;
  ControlPointGrid* grid_;
};
