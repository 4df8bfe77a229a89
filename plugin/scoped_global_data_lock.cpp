/*
 * Locks the global handle on construction, treats the block as the global record, and unlocks it
 * in the destructor.
 */
#include "plugin/scoped_global_data_lock.h"

#include "core/plugin_error.h"
#include "plugin/grid/host_handle_callbacks.h"

ScopedGlobalDataLock::ScopedGlobalDataLock(const PF_InData* in_data) : in_data_(in_data) {
  if (!in_data_ || !in_data_->global_data)
    throw tolvek::PFErrException(PF_Err_INTERNAL_STRUCT_DAMAGED);
  const PF_UtilCallbacks& utils = tolvek::host_handle_callbacks(in_data_);
  record_ = static_cast<EffectGlobalData*>(utils.host_lock_handle(in_data_->global_data));
  // Throwing from the constructor skips the destructor, so no unlock follows a lock that gave no
  // block.
  if (!record_) throw tolvek::PFErrException(PF_Err_INTERNAL_STRUCT_DAMAGED);
}

ScopedGlobalDataLock::~ScopedGlobalDataLock() {
  in_data_->utils->host_unlock_handle(in_data_->global_data);
}
