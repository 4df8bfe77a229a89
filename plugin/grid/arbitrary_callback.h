#pragma once
// Answers the host's requests about the grid parameter's value: create,
// dispose, copy, flatten, unflatten, interpolate, compare and print.
#include <cstdint>

#include "sdk/pf_effect.h"

// The reference constant the grid parameter is added with; requests carrying
// any other are refused.
constexpr std::uintptr_t kGridArbRefcon = 0xdeadbeef;

// The extra record is a PF_ArbParamsExtra. Throws tolvek::PFErrException
// and std::runtime_error for the error guard to answer.
PF_Err handle_arbitrary_callback(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                 PF_LayerDef* output, void* extra);
