// The deliverable's command table: one handler per host command it serves.
#include <atomic>
#include <memory>
#include <mutex>

#include "editor/event_handler.h"
#include "plugin/command_table.h"
#include "plugin/deliverable/about.h"
#include "plugin/deliverable/build_variant.h"
#include "plugin/deliverable/deliverable_editor.h"
#include "plugin/deliverable/global_setup.h"
#include "plugin/deliverable/param_change_handlers.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/deliverable/smart_render.h"
#include "plugin/grid/arbitrary_callback.h"
#include "plugin/params/parameter_group.h"
#include "plugin/sequence_setup.h"

namespace {
// Handlers that take only the in-data and out-data.
template <PF_Err (*Handler)(PF_InData*, PF_OutData*)>
PF_Err in_out_only(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef*[], PF_LayerDef*, void*) {
  // The handler is a template argument, so each instantiation is its own function with nothing
  // captured, and the unused parameters, output and extra pointer are dropped before the call.
  return Handler(in_data, out_data);
}

PF_Err update_param_ui_command(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                               PF_LayerDef* output, void*) {
  // The variant is a compile-time constant, so a build only ever calls one of these. Kalivrant has
  // no grid editing and only hides those parameters. Ondrafel Pro runs the full interface update.
  if constexpr (kBuildVariant == BuildVariant::Kalivrant)
    return hide_grid_editing_params(in_data, out_data, params, output);
  else
    return update_param_ui(in_data, out_data, params, output);
}

PF_Err event_command(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                     PF_LayerDef* output, void* extra) {
  // The host's extra pointer is this command's event record. The editor setup is built once and
  // shared by every event.
  return tolvek::handle_event(deliverable_editor_setup(), in_data, out_data, params, output,
                              static_cast<PF_EventExtra*>(extra));
}
}  // namespace

CommandTable make_command_table() {
  CommandTable table;
  table.add(PF_Cmd_ABOUT, in_out_only<handle_about>);
  table.add(PF_Cmd_GLOBAL_SETUP, in_out_only<handle_global_setup>);
  table.add(PF_Cmd_GLOBAL_SETDOWN, in_out_only<handle_global_setdown>);
  // The parameter groups and the total count go to the set-up handler together, so the count must
  // cover every index the groups use.
  table.add(PF_Cmd_PARAMS_SETUP,
            make_params_setup_handler(make_parameter_groups(), EffectParamIndex::kCount));
  table.add(PF_Cmd_SEQUENCE_SETUP, in_out_only<handle_sequence_setup>);
  table.add(PF_Cmd_SEQUENCE_RESETUP, in_out_only<handle_sequence_resetup>);
  table.add(PF_Cmd_SEQUENCE_SETDOWN, in_out_only<handle_sequence_setdown>);
  table.add(PF_Cmd_FRAME_SETDOWN, in_out_only<handle_frame_setdown>);
  table.add(PF_Cmd_USER_CHANGED_PARAM, handle_user_changed_param);
  table.add(PF_Cmd_UPDATE_PARAMS_UI, update_param_ui_command);
  table.add(PF_Cmd_EVENT, event_command);
  table.add(PF_Cmd_ARBITRARY_CALLBACK, handle_arbitrary_callback);
  table.add(PF_Cmd_SMART_PRE_RENDER, handle_smart_pre_render);
  table.add(PF_Cmd_SMART_RENDER, handle_smart_render);
  return table;
}

namespace {
// Serialises only the first build of the table; later lookups never touch it.
std::mutex table_mutex;
// Owns the table until the library is unloaded; `published` is what lookups
// read, so that after the first call no lock is taken.
std::unique_ptr<const CommandTable> table_owner;
std::atomic<const CommandTable*> published{nullptr};
}  // namespace

const CommandTable& get_command_table() {
  // The acquire load pairs with the release store below, so a thread that sees the pointer also
  // sees the fully built table.
  if (const CommandTable* table = published.load(std::memory_order_acquire)) return *table;
  std::lock_guard<std::mutex> lock(table_mutex);
  // Another thread may have built and published the table while this one waited for the lock, so
  // it is checked again here.
  if (!table_owner) {
    // A failed build throws before anything is kept: the next call retries.
    table_owner = std::make_unique<const CommandTable>(make_command_table());
    published.store(table_owner.get(), std::memory_order_release);
  }
  // Under the lock, the owner is read directly rather than through the atomic.
  return *table_owner;
}
