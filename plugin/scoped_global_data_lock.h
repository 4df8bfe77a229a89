#pragma once
// The global record, locked for one scope and unlocked on every way out.
#include "plugin/global_data.h"
#include "sdk/pf_effect.h"

class ScopedGlobalDataLock {
 public:
  // No in-data, no global handle or a handle the host cannot lock:
  // PFErrException 512. No handle callbacks: 515.
  explicit ScopedGlobalDataLock(const PF_InData* in_data);
  ~ScopedGlobalDataLock();
  ScopedGlobalDataLock(const ScopedGlobalDataLock&) = delete;
  ScopedGlobalDataLock& operator=(const ScopedGlobalDataLock&) = delete;

  EffectGlobalData& get() const { return *record_; }
  EffectGlobalData* operator->() const { return record_; }

 private:
  const PF_InData* in_data_;
  EffectGlobalData* record_ = nullptr;
};
