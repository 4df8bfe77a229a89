/*
 * Carries out the grid-value requests on host memory handles. Each operation locks the handles it
 * needs, works on the ControlPointGrid placed inside them and leaves them unlocked. A grid moves
 * between handles as raw bytes by memmove, not by assignment. Flattening and unflattening go
 * through CODPersist, bound to the locked grid and the host buffer. Null handles mostly count as
 * nothing to do and answer success.
 */
#include "plugin/grid/grid_handle_ops.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "core/plugin_error.h"
#include "plugin/grid/cod_persist.h"
#include "plugin/grid/host_handle_callbacks.h"
#include "plugin/grid/scoped_grid_handle_lock.h"

using tolvek::host_handle_callbacks;
using tolvek::PFErrException;
using tolvek::ScopedGridHandleLock;

namespace {
// Host sizes beyond what a stored grid can need are cut to what the
// writer and reader count in.
std::int32_t bounded_size(A_u_long size) {
  // For example, a host size of 3,000,000,000 becomes 2,147,483,647.
  return static_cast<std::int32_t>(
      std::min<A_u_long>(size, std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

void new_default_grid_handle(PF_InData* in_data, PF_Handle* out_handle) {
  const PF_UtilCallbacks& utils = host_handle_callbacks(in_data);
  if (!out_handle) throw PFErrException(PF_Err_BAD_CALLBACK_PARAM);
  PF_Handle handle = utils.host_new_handle(sizeof(ControlPointGrid));
  if (!handle) throw PFErrException(PF_Err_OUT_OF_MEMORY);
  // The handle must be locked before anything can be built in its memory.
  void* memory = utils.host_lock_handle(handle);
  if (!memory) {
    // The handle is given back before throwing, so a failed lock leaves nothing allocated.
    utils.host_dispose_handle(handle);
    throw PFErrException(PF_Err_INTERNAL_STRUCT_DAMAGED);
  }
  // The memory is zeroed, the grid is constructed in place, and then it is given the default
  // lattice.
  std::memset(memory, 0, sizeof(ControlPointGrid));
  ControlPointGrid* grid = new (memory) ControlPointGrid;
  grid->init_lattice(kDefaultGridCols, kDefaultGridRows);
  *out_handle = handle;
  utils.host_unlock_handle(handle);
}

PF_Err copy_grid_handle(PF_InData* in_data, PF_Handle source, PF_Handle destination) {
  const PF_UtilCallbacks& utils = host_handle_callbacks(in_data);
  // If either handle is missing, nothing is copied and the answer is success.
  if (!source || !destination) return PF_Err_NONE;
  ScopedGridHandleLock from(utils, source);
  ScopedGridHandleLock to(utils, destination);
  if (!from.grid() || !to.grid()) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  // The whole grid is copied as bytes, overwriting the destination's default grid.
  std::memmove(static_cast<void*>(to.grid()), from.grid(), sizeof(ControlPointGrid));
  return PF_Err_NONE;
}

PF_Err flat_grid_size(PF_InData* in_data, PF_Handle grid, A_u_long* out_size) {
  const PF_UtilCallbacks& utils = host_handle_callbacks(in_data);
  if (!out_size) return PF_Err_BAD_CALLBACK_PARAM;
  ScopedGridHandleLock lock(utils, grid);
  CODPersist persist;
  if (const PF_Err err = persist.bind_grid(lock.grid())) return err;
  const std::int32_t size = persist.flat_size();
  // Both -1 (no grid, or counts that cannot be stored) and 0 are reported as damaged.
  if (size <= 0) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  *out_size = static_cast<A_u_long>(size);
  return PF_Err_NONE;
}

PF_Err flatten_grid(PF_InData* in_data, PF_Handle grid, void* buffer, A_u_long buffer_size) {
  const PF_UtilCallbacks& utils = host_handle_callbacks(in_data);
  ScopedGridHandleLock lock(utils, grid);
  CODPersist persist;
  if (const PF_Err err = persist.bind_grid(lock.grid())) return err;
  // The host's size is clamped so the writer can count it in int32.
  if (const PF_Err err = persist.bind_buffer(buffer, bounded_size(buffer_size))) return err;
  return persist.write();
}

PF_Err unflatten_grid(PF_InData* in_data, PF_Handle* out_handle, const void* buffer,
                      A_u_long buffer_size) {
  const PF_UtilCallbacks& utils = host_handle_callbacks(in_data);
  // A missing output handle answers success, and nothing is read.
  if (!out_handle || !*out_handle) return PF_Err_NONE;
  ScopedGridHandleLock lock(utils, *out_handle);
  if (!lock.grid()) return PF_Err_BAD_CALLBACK_PARAM;
  CODPersist persist;
  if (const PF_Err err = persist.bind_grid(lock.grid())) return err;
  // Only read from: the reader never writes through the bound buffer.
  if (const PF_Err err = persist.bind_buffer(const_cast<void*>(buffer), bounded_size(buffer_size)))
    return err;
  // read() can throw; the lock's destructor still unlocks the handle while the exception unwinds.
  return persist.read();
}

PF_Err interpolate_grids(PF_InData* in_data, float t, PF_Handle left, PF_Handle right,
                         PF_Handle* out_handle) {
  const PF_UtilCallbacks& utils = host_handle_callbacks(in_data);
  // Any missing handle answers success and leaves the output as it was.
  if (!left || !right || !out_handle || !*out_handle) return PF_Err_NONE;
  ScopedGridHandleLock first(utils, left);
  if (!first.grid()) return PF_Err_BAD_CALLBACK_PARAM;
  ScopedGridHandleLock second(utils, right);
  if (!second.grid()) return PF_Err_BAD_CALLBACK_PARAM;
  ScopedGridHandleLock result(utils, *out_handle);
  if (!result.grid()) return PF_Err_BAD_CALLBACK_PARAM;
  ControlPointGrid::interpolate(*result.grid(), *first.grid(), *second.grid(), t);
  return PF_Err_NONE;
}

PF_Err compare_grids(PF_InData* in_data, PF_Handle a, PF_Handle b, PF_ArbCompareResult* result) {
  const PF_UtilCallbacks& utils = host_handle_callbacks(in_data);
  if (!result) return PF_Err_BAD_CALLBACK_PARAM;
  *result = PF_ArbCompare_EQUAL;
  if (!a || !b) return PF_Err_NONE;
  ScopedGridHandleLock first(utils, a);
  ScopedGridHandleLock second(utils, b);
  // A handle that cannot be locked reports not equal along with the error.
  if (!first.grid() || !second.grid()) {
    *result = PF_ArbCompare_NOT_EQUAL;
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  *result = first.grid()->equals(*second.grid()) ? PF_ArbCompare_EQUAL : PF_ArbCompare_NOT_EQUAL;
  return PF_Err_NONE;
}
