#pragma once
// An effect's command table linked into a test, called by in-process host
// services the way a loaded library's entry point is.
#include "host/host_services.h"
#include "plugin/command_table.h"

inline fxhost::EntryFunction entry_of(const CommandTable& table) {
  return [&table](PF_Cmd command, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                  PF_LayerDef* output, void* extra) {
    return dispatch_command_guarded(table, command, in_data, out_data, params, output, extra);
  };
}
