#pragma once
// The host's user-changed-parameter command and the parameter-interface
// update that follows it: the grid value, the rows and columns and the
// control-point parameters are kept consistent, and the controls that do not
// apply are disabled.
#include "sdk/aegp_basic.h"
#include "sdk/pf_effect.h"

// The extra record carries the changed parameter's index (PF_UserChangedParamExtra).
PF_Err handle_user_changed_param(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                 PF_LayerDef* output, void* extra);

// The interface update of a deliverable with grid editing.
PF_Err update_param_ui(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_LayerDef* output);

// The interface update of a deliverable without it: the grid's parameters,
// the editing controls and the grid's colours are hidden on every call.
PF_Err hide_grid_editing_params(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                PF_LayerDef* output);
// Sets the hidden flag on the parameter streams first to last, both included.
void hide_param_range(const PF_InData* in_data, AEGP_PluginID plugin_id, AEGP_EffectRefH effect,
                      int first, int last);
