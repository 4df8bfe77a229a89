#pragma once
#include "sdk/pf_effect.h"

// About text into the return message through the host's "PF ANSI Suite".
PF_Err handle_about(PF_InData* in_data, PF_OutData* out_data);
// Frame tear-down: nothing to do.
PF_Err handle_frame_setdown(PF_InData* in_data, PF_OutData* out_data);
