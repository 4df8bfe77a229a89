/*
 * Answers the host's requests about the grid value by dispatching them to the handle operations,
 * after refusing any request whose reference constant is not the grid's. Each request that
 * produces a value (new, copy, unflatten, interpolate) first puts a fresh default-grid handle in
 * the output slot and then fills it. So a null source, or a stored grid of the first version,
 * still leaves a valid default grid. Printing gives a fixed one-character text, and scanning is
 * accepted without changing anything.
 */
#include "plugin/grid/arbitrary_callback.h"

#include <cstring>

#include "core/return_message.h"
#include "plugin/grid/grid_handle_ops.h"
#include "plugin/grid/host_handle_callbacks.h"
#include "sdk/pf_arb.h"

namespace {
// Buffer sizes of the stored grid of the effect's first version, which is
// not read: the value starts over from the default grid.
constexpr A_u_long kOldGridSizes[] = {37064, 37072};
// Shown through the return message when an old stored grid is loaded; the load itself succeeds
// with the default grid.
const char kOldGridVersionMessage[] =
    "Quenbridge Ondrafel:\n\nVersion 1.0 grid not supported.\n\nUsing default grid.";

const char kPrintedGrid[] = "A";

// Only an exact byte size marks the old format; any other size goes to the current reader.
bool is_old_grid_size(A_u_long size) {
  for (A_u_long old : kOldGridSizes)
    if (size == old) return true;
  return false;
}

// These three selectors are answered without checking the reference constant.
bool checks_refcon(PF_FunctionSelector selector) {
  return selector != PF_Arbitrary_PRINT_SIZE_FUNC && selector != PF_Arbitrary_PRINT_FUNC &&
         selector != PF_Arbitrary_SCAN_FUNC;
}

PF_Err dispose(PF_InData* in_data, PF_Handle handle) {
  const PF_UtilCallbacks& utils = tolvek::host_handle_callbacks(in_data);
  // A null handle counts as already disposed and answers success.
  if (handle) utils.host_dispose_handle(handle);
  return PF_Err_NONE;
}

PF_Err copy(PF_InData* in_data, PF_Handle source, PF_Handle* destination) {
  // With a null source the destination keeps the default grid; otherwise the source grid is copied
  // over it.
  new_default_grid_handle(in_data, destination);
  if (!source) return PF_Err_NONE;
  return copy_grid_handle(in_data, source, *destination);
}

PF_Err unflatten(PF_InData* in_data, PF_OutData* out_data, A_u_long size, const void* buffer,
                 PF_Handle* out_handle) {
  new_default_grid_handle(in_data, out_handle);
  // Returning no error lets the project load, with the default grid in place of the old one.
  if (is_old_grid_size(size)) {
    set_return_message(out_data, kOldGridVersionMessage);
    return PF_Err_NONE;
  }
  return unflatten_grid(in_data, out_handle, buffer, size);
}

PF_Err interpolate(PF_InData* in_data, PF_Handle left, PF_Handle right, PF_FpLong t,
                   PF_Handle* out_handle) {
  // interpolate_grids answers success without touching the output when either side is null,
  // leaving the default grid.
  new_default_grid_handle(in_data, out_handle);
  return interpolate_grids(in_data, static_cast<float>(t), left, right, out_handle);
}

PF_Err print_size(A_u_long* out_size) {
  // The size includes the terminating zero, so the answer is 2.
  if (!out_size) return PF_Err_BAD_CALLBACK_PARAM;
  *out_size = sizeof kPrintedGrid;
  return PF_Err_NONE;
}

// Writes nothing into a buffer the text does not fit.
PF_Err print(A_char* buffer, A_u_long buffer_size) {
  // The buffer must hold the character and its terminator, which is 2 bytes.
  if (!buffer || buffer_size < sizeof kPrintedGrid) return PF_Err_BAD_CALLBACK_PARAM;
  std::memcpy(buffer, kPrintedGrid, sizeof kPrintedGrid);
  return PF_Err_NONE;
}
}  // namespace

PF_Err handle_arbitrary_callback(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef*[],
                                 PF_LayerDef*, void* extra) {
  auto* request = static_cast<PF_ArbParamsExtra*>(extra);
  // A request without its extra record cannot be answered.
  if (!request) return PF_Err_BAD_CALLBACK_PARAM;
  const PF_FunctionSelector selector = request->which_function;
  // A mismatched constant means the request is for a value this handler does not own, and it is
  // refused as damaged.
  if (checks_refcon(selector) &&
      reinterpret_cast<std::uintptr_t>(request->refconPV) != kGridArbRefcon)
    return PF_Err_INTERNAL_STRUCT_DAMAGED;

  auto& u = request->u;
  switch (selector) {
    // A new value is always the default lattice.
    case PF_Arbitrary_NEW_FUNC:
      new_default_grid_handle(in_data, u.new_func_params.arbPH);
      return PF_Err_NONE;
    case PF_Arbitrary_DISPOSE_FUNC:
      return dispose(in_data, u.dispose_func_params.arbH);
    case PF_Arbitrary_COPY_FUNC:
      return copy(in_data, u.copy_func_params.src_arbH, u.copy_func_params.dst_arbPH);
    case PF_Arbitrary_FLAT_SIZE_FUNC:
      return flat_grid_size(in_data, u.flat_size_func_params.arbH,
                            u.flat_size_func_params.flat_data_sizePLu);
    case PF_Arbitrary_FLATTEN_FUNC:
      return flatten_grid(in_data, u.flatten_func_params.arbH, u.flatten_func_params.flat_dataPV,
                          u.flatten_func_params.buf_sizeLu);
    case PF_Arbitrary_UNFLATTEN_FUNC:
      return unflatten(in_data, out_data, u.unflatten_func_params.buf_sizeLu,
                       u.unflatten_func_params.flat_dataPV, u.unflatten_func_params.arbPH);
    case PF_Arbitrary_INTERP_FUNC:
      return interpolate(in_data, u.interp_func_params.left_arbH, u.interp_func_params.right_arbH,
                         u.interp_func_params.tF, u.interp_func_params.interpPH);
    case PF_Arbitrary_COMPARE_FUNC:
      return compare_grids(in_data, u.compare_func_params.a_arbH, u.compare_func_params.b_arbH,
                           u.compare_func_params.compareP);
    case PF_Arbitrary_PRINT_SIZE_FUNC:
      return print_size(u.print_size_func_params.print_sizePLu);
    case PF_Arbitrary_PRINT_FUNC:
      return print(u.print_func_params.print_bufferPC, u.print_func_params.print_sizeLu);
    // Scan requests and unknown selectors are answered with success and change nothing.
    case PF_Arbitrary_SCAN_FUNC:
    default:
      return PF_Err_NONE;
  }
}
