// The window tests' stand-in effect as a plug-in fxhost loads.
#include <cstring>

#include "sdk/plugin_resource.h"
#include "window_stand_in.h"

namespace {
// The entry_point string names the function exported below, so the two must change together.
PF_PluginResource make_resource() {
  PF_PluginResource r{};
  std::memcpy(r.magic, kPluginResourceMagic, sizeof r.magic);
  r.resource_id = kPluginResourceId;
  std::memcpy(r.kind, "eFKT", 4);
  std::strcpy(r.name, "Window Stand-in");
  std::strcpy(r.match_name, "Window Stand-in");
  std::strcpy(r.category, "Tests");
  std::strcpy(r.entry_point, "EntryPointFunc");
  return r;
}
}  // namespace

// C linkage and default visibility keep this symbol's name unmangled and visible from outside the
// library.
extern "C" __attribute__((visibility("default"))) const PF_PluginResource TolvekPluginResource =
    make_resource();

// Passes every command and argument unchanged to window_stand_in::entry and returns its result.
extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(
    PF_Cmd command, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
    PF_LayerDef* output, void* extra) {
  return window_stand_in::entry(command, in_data, out_data, params, output, extra);
}
