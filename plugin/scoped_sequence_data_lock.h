#pragma once
// The instance's record, locked for one scope and unlocked on every way out.
#include "scene/effect_sequence_data.h"
#include "sdk/pf_effect.h"

class ScopedSequenceDataLock {
 public:
  // No in-data, no sequence handle, a handle the host cannot lock or one
  // that holds no record (too small, or a tag that is not the record's):
  // PFErrException 512. No handle callbacks: 515.
  explicit ScopedSequenceDataLock(const PF_InData* in_data);
  ~ScopedSequenceDataLock();
  ScopedSequenceDataLock(const ScopedSequenceDataLock&) = delete;
  ScopedSequenceDataLock& operator=(const ScopedSequenceDataLock&) = delete;

  EffectSequenceData& get() const { return *record_; }
  EffectSequenceData* operator->() const { return record_; }

 private:
  void lock_sequence_data();
  void unlock_sequence_data();

  const PF_InData* in_data_;
  EffectSequenceData* record_ = nullptr;
};
