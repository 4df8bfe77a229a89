/*
 * Locks the sequence handle and accepts it only when it carries the record's tag, then unlocks it
 * on destruction; the constructor and destructor only forward to the private lock and unlock pair.
 */
#include "plugin/scoped_sequence_data_lock.h"

#include <cstring>

#include "core/plugin_error.h"
#include "plugin/grid/host_handle_callbacks.h"

ScopedSequenceDataLock::ScopedSequenceDataLock(const PF_InData* in_data) : in_data_(in_data) {
  lock_sequence_data();
}

ScopedSequenceDataLock::~ScopedSequenceDataLock() { unlock_sequence_data(); }

void ScopedSequenceDataLock::lock_sequence_data() {
  if (!in_data_ || !in_data_->sequence_data)
    throw tolvek::PFErrException(PF_Err_INTERNAL_STRUCT_DAMAGED);
  const PF_UtilCallbacks& utils = tolvek::host_handle_callbacks(in_data_);
  void* memory = utils.host_lock_handle(in_data_->sequence_data);
  if (!memory) throw tolvek::PFErrException(PF_Err_INTERNAL_STRUCT_DAMAGED);
  std::int32_t tag = 0;
  // Only a handle big enough for a whole record has its tag read, and memcpy reads the leading
  // bytes without assuming their alignment.
  if (utils.host_get_handle_size(in_data_->sequence_data) >= sizeof(EffectSequenceData))
    std::memcpy(&tag, memory, sizeof tag);
  if (tag != EffectSequenceData::kTag) {
    // The destructor never runs for a constructor that throws, so the lock taken above is undone
    // here.
    utils.host_unlock_handle(in_data_->sequence_data);
    throw tolvek::PFErrException(PF_Err_INTERNAL_STRUCT_DAMAGED);
  }
  record_ = static_cast<EffectSequenceData*>(memory);
}

void ScopedSequenceDataLock::unlock_sequence_data() {
  in_data_->utils->host_unlock_handle(in_data_->sequence_data);
}
