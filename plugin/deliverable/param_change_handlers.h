#pragma once
// The host's user-changed-parameter command and the parameter-interface
// update that follows it: the grid value, the rows and columns and the
// control-point parameters are kept consistent, and the controls that do not
// apply are disabled.
#include "sdk/pf_effect.h"

// The extra record carries the changed parameter's index (PF_UserChangedParamExtra).
PF_Err handle_user_changed_param(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                 PF_LayerDef* output, void* extra);
PF_Err update_param_ui(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_LayerDef* output);
