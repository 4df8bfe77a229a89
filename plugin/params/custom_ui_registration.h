#pragma once
#include "sdk/pf_effect.h"

// The last step of parameter set-up: asks the host for the events of the
// composition, layer and effect-controls windows. A refusal is thrown as
// tolvek::PFErrException with the host's code.
PF_Err install_custom_ui(PF_InData* in_data, PF_OutData* out_data);
