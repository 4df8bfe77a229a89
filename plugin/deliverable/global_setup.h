#pragma once
#include <cstdint>

#include "sdk/pf_effect.h"

PF_Err handle_global_setup(PF_InData* in_data, PF_OutData* out_data);
PF_Err handle_global_setdown(PF_InData* in_data, PF_OutData* out_data);

// The plug-in id the host's AEGP layer hands this effect.
std::int32_t register_with_aegp(PF_InData* in_data, const char* name);
// Marks the effect as unsafe for the host's multiprocessing render.
void write_mp_compatibility_pref(PF_InData* in_data, const char* name);
