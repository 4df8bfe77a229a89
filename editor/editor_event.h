#pragma once
// One event command as the editor's handlers see it: the host's records of
// the call, the event and the deliverable's setup.
#include "editor/editor_setup.h"
#include "sdk/pf_effect.h"
#include "sdk/pf_event.h"

namespace tolvek {

struct EditorEvent {
  const PF_InData* in_data;
  PF_OutData* out_data;
  PF_ParamDef** params;
  PF_EventExtra& event;
  const EditorSetup& setup;

  const EditorParamLayout& layout() const { return setup.params; }
  PF_ParamDef& param(int index) const { return *params[index]; }
  PF_DoClickEventInfo& click() const { return event.u.do_click; }
  // The composition and layer windows show the grid; the effect-controls
  // window only the about picture.
  bool on_grid_window() const {
    return event.contextH &&
           (event.contextH->w_type == PF_Window_COMP || event.contextH->w_type == PF_Window_LAYER);
  }
  bool grid_display_on() const { return param(layout().grid_and_controls).u.bd.value != 0; }
};

}  // namespace tolvek
