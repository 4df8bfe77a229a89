#pragma once
// The two phases of a frame: pre-render (command 23) asks for the whole
// input layer and answers how large the result is; render (command 24)
// renders the frame on the render thread and copies it into the output.
#include "sdk/pf_effect.h"
#include "sdk/pf_smart_render.h"

PF_Err handle_smart_pre_render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                               PF_LayerDef* output, void* extra);
PF_Err handle_smart_render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                           PF_LayerDef* output, void* extra);
