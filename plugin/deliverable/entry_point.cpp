// The deliverable's one exported function.
#include <new>

#include "plugin/command_table.h"

extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(
    PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
    PF_LayerDef* output, void* extra) {
  const CommandTable* table = nullptr;
  // Building the table can throw, for example on allocation failure. No exception may cross the C
  // entry into the host, so any such failure is reported as out of memory.
  try {
    table = &get_command_table();
  } catch (...) {
    return PF_Err_OUT_OF_MEMORY;
  }
  return dispatch_command_guarded(*table, cmd, in_data, out_data, params, output, extra);
}
