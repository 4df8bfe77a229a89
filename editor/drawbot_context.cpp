/*
 * Opens the window's drawing target, then sets hard edges only if that succeeded; the first
 * nonzero code is thrown.
 */
#include "editor/drawbot_context.h"

#include "core/plugin_error.h"

namespace tolvek {

DrawbotContext::DrawbotContext(const PF_InData* in_data, PF_OutData* out_data,
                               const PF_EventExtra& event)
    : suites_(in_data) {
  A_Err err = open_drawing_target(in_data, out_data, event.contextH, suites_, target_);
  if (!err) err = use_hard_edges(suites_, target_);
  if (err) throw PFErrException(err);
}

}  // namespace tolvek
