/*
 * Locks a host handle for one scope and offers it as a grid only when the host's block holds at
 * least one ControlPointGrid.
 */
#include "plugin/grid/scoped_grid_handle_lock.h"

namespace tolvek {

ScopedGridHandleLock::ScopedGridHandleLock(const PF_UtilCallbacks& utils, PF_Handle handle)
    : utils_(utils), handle_(handle) {
  if (!handle_) return;
  locked_ = utils_.host_lock_handle(handle_);
  if (locked_ && utils_.host_get_handle_size(handle_) >= sizeof(ControlPointGrid))
    grid_ = static_cast<ControlPointGrid*>(locked_);
}

ScopedGridHandleLock::~ScopedGridHandleLock() {
  // Unlocks only after a successful lock, so a null handle or a failed lock never reaches the
  // host's unlock callback.
  if (locked_) utils_.host_unlock_handle(handle_);
}

}  // namespace tolvek
