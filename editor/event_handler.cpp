/*
 * Wraps the host's records into one EditorEvent and sends clicks, drags and draws to their
 * handlers; other types return 0.
 */
#include "editor/event_handler.h"

#include "editor/click_event.h"
#include "editor/drag_event.h"
#include "editor/draw_event.h"

namespace tolvek {

PF_Err handle_event(const EditorSetup& setup, PF_InData* in_data, PF_OutData* out_data,
                    PF_ParamDef* params[], PF_LayerDef*, PF_EventExtra* event) {
  const EditorEvent e{in_data, out_data, params, *event, setup};
  switch (event->e_type) {
    case PF_Event_DO_CLICK:
      return handle_click_event(e);
    case PF_Event_DRAG:
      return handle_drag_event(e);
    case PF_Event_DRAW:
      // Drawn first, so the transform handle lands on top.
      handle_draw_event(e);
      return draw_transform_handle_event(e);
    default:
      return PF_Err_NONE;
  }
}

}  // namespace tolvek
