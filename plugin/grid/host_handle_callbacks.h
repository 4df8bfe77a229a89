#pragma once
// The host's memory-handle callbacks, all of which the grid handling needs.
#include "sdk/pf_effect.h"

namespace tolvek {

// Throws PFErrException 515 when the host gave no complete set.
const PF_UtilCallbacks& host_handle_callbacks(const PF_InData* in_data);

}  // namespace tolvek
