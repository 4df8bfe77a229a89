#pragma once
#include "sdk/pf_effect.h"

// Adds one 16.16 fixed-point slider at the end of the parameter list; a
// refusal by the host is thrown as tolvek::PFErrException with its code.
void add_fixed_slider_param(PF_InData* in_data, const char* label, A_long ui_flags, A_long flags,
                            PF_Fixed value, PF_Fixed dephault, PF_Fixed valid_min,
                            PF_Fixed valid_max, PF_Fixed slider_min, PF_Fixed slider_max,
                            A_short precision, A_short display_flags, A_long disk_id);
