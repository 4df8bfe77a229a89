#pragma once
// The host's memory-handle callbacks, by which the global record and the
// grid values live in host memory.
#include "sdk/pf_effect.h"

namespace tolvek {

// Whether the host gave the complete set.
bool has_host_handle_callbacks(const PF_InData* in_data);

// Throws PFErrException 515 when the host gave no complete set.
const PF_UtilCallbacks& host_handle_callbacks(const PF_InData* in_data);

}  // namespace tolvek
