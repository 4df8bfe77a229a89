/*
 * Gives the host's memory-handle callbacks only when all five that the grid operations call are
 * present.
 */
#include "plugin/grid/host_handle_callbacks.h"

#include "core/plugin_error.h"

namespace tolvek {

bool has_host_handle_callbacks(const PF_InData* in_data) {
  const PF_UtilCallbacks* utils = in_data ? in_data->utils : nullptr;
  return utils && utils->host_new_handle && utils->host_lock_handle && utils->host_unlock_handle &&
         utils->host_dispose_handle && utils->host_get_handle_size;
}

const PF_UtilCallbacks& host_handle_callbacks(const PF_InData* in_data) {
  // Missing in_data, missing utils or any null callback throws, so callers can use all five
  // without checking them.
  if (!has_host_handle_callbacks(in_data)) throw PFErrException(PF_Err_INVALID_CALLBACK);
  return *in_data->utils;
}

}  // namespace tolvek
