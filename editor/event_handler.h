#pragma once
// The editor's entry: the host's event command (PF_Cmd_EVENT) for the
// composition, layer and effect-controls windows the effect registered its
// custom interface for. Clicks, drags and draws are handled; other events
// are left alone.
#include "editor/editor_setup.h"
#include "sdk/pf_effect.h"
#include "sdk/pf_event.h"

namespace tolvek {

// Always 0; failures leave by exception for the error guard.
PF_Err handle_event(const EditorSetup& setup, PF_InData* in_data, PF_OutData* out_data,
                    PF_ParamDef* params[], PF_LayerDef* output, PF_EventExtra* event);

}  // namespace tolvek
