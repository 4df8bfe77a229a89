#pragma once
// Operations on grids kept in host memory handles, one per request the host
// makes about the grid parameter's value. Every handle an operation locks is
// unlocked again before it returns, whichever way it leaves.
#include "sdk/pf_arb.h"
#include "sdk/pf_effect.h"

// Counts of the grid a new value starts with.
constexpr int kDefaultGridCols = 2;
constexpr int kDefaultGridRows = 2;

// Throws tolvek::PFErrException 4 when the host has no memory, 512 when the
// new handle cannot be locked (the handle is given back then).
void new_default_grid_handle(PF_InData* in_data, PF_Handle* out_handle);

PF_Err copy_grid_handle(PF_InData* in_data, PF_Handle source, PF_Handle destination);
PF_Err flat_grid_size(PF_InData* in_data, PF_Handle grid, A_u_long* out_size);
PF_Err flatten_grid(PF_InData* in_data, PF_Handle grid, void* buffer, A_u_long buffer_size);
PF_Err unflatten_grid(PF_InData* in_data, PF_Handle* out_handle, const void* buffer,
                      A_u_long buffer_size);
PF_Err interpolate_grids(PF_InData* in_data, float t, PF_Handle left, PF_Handle right,
                         PF_Handle* out_handle);
PF_Err compare_grids(PF_InData* in_data, PF_Handle a, PF_Handle b, PF_ArbCompareResult* result);
