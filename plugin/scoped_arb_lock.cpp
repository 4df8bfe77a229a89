/*
 * Finds the grid parameter's value handle, locks it through the host's handle callbacks and keeps
 * the control point grid the lock exposes.
 */
#include "plugin/scoped_arb_lock.h"

#include <stdexcept>

#include "core/plugin_error.h"
#include "plugin/grid/host_handle_callbacks.h"

namespace {

PF_Handle grid_handle(PF_ParamDef* const params[], int grid_index) {
  const PF_Handle handle =
      params && params[grid_index] ? params[grid_index]->u.arb_d.value : nullptr;
  if (!handle) throw std::runtime_error("Cannot get handle.");
  return handle;
}

}  // namespace

ScopedArbLock::ScopedArbLock(const PF_InData* in_data, PF_ParamDef* const params[], int grid_index)
    : lock_(tolvek::host_handle_callbacks(in_data), grid_handle(params, grid_index)),
      grid_(lock_.grid()) {
  // A throw here still unlocks: lock_ is already built, and built members are destroyed when a
  // constructor throws.
  if (!grid_) throw tolvek::PFErrException(PF_Err_INTERNAL_STRUCT_DAMAGED);
}
