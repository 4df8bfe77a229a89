/*
 * Registers for custom UI events in the composition, layer and effect windows, and fails with the
 * invalid-callback code when the host offers no registration callback.
 */
#include "plugin/params/custom_ui_registration.h"

#include "core/plugin_error.h"
#include "plugin/suite_handler.h"
#include "sdk/pf_custom_ui.h"

PF_Err install_custom_ui(PF_InData* in_data, PF_OutData*) {
  if (!in_data->inter.register_ui) throw tolvek::PFErrException(PF_Err_INVALID_CALLBACK);
  PF_CustomUIInfo info{};
  info.events = PF_CustomEFlag_COMP | PF_CustomEFlag_LAYER | PF_CustomEFlag_EFFECT;
  tolvek::throw_on_host_error(in_data->inter.register_ui(in_data->effect_ref, &info));
  return PF_Err_NONE;
}
