#include "plugin/deliverable/global_setup.h"

#include <new>

#include "engine/render_thread.h"
#include "plugin/deliverable/effect_identity.h"
#include "plugin/global_data.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/suite_handler.h"
#include "sdk/aegp_persistent_data_suite.h"
#include "sdk/aegp_utility_suite.h"

namespace {
constexpr const char* kMPCompatibilitySection = "EffectsCompatability -- Effect MP Compatible 6";

// Tears down whatever record a global handle holds and gives the handle back.
void destroy_global_handle(PF_InData* in_data, PF_Handle handle) {
  auto* record = static_cast<EffectGlobalData*>(in_data->utils->host_lock_handle(handle));
  if (record) {
    release_render_thread(*record);
    record->~EffectGlobalData();
    in_data->utils->host_unlock_handle(handle);
  }
  in_data->utils->host_dispose_handle(handle);
}
}  // namespace

EffectGlobalData::EffectGlobalData(std::int32_t plugin_id, std::int32_t count)
    : param_count(count),
      aegp_plugin_id(plugin_id),
      shadow_warning_given(false),
      render_thread(std::make_shared<tolvek::RenderThread>()) {}

void release_render_thread(EffectGlobalData& record) {
  std::shared_ptr<tolvek::RenderThread> holder;
  holder.swap(record.render_thread);
}

std::int32_t register_with_aegp(PF_InData* in_data, const char* name) {
  tolvek::ScopedSuite<AEGP_UtilitySuite11> utility(in_data, kAEGPUtilitySuite, kAEGPUtilitySuiteVersion11);
  AEGP_PluginID id = 0;
  tolvek::throw_on_host_error(utility->AEGP_RegisterWithAEGP(nullptr, name, &id));
  return id;
}

void write_mp_compatibility_pref(PF_InData* in_data, const char* name) {
  tolvek::ScopedSuite<AEGP_PersistentDataSuite3> data(in_data, kAEGPPersistentDataSuite,
                                                      kAEGPPersistentDataSuiteVersion3);
  AEGP_PersistentBlobH blob = nullptr;
  tolvek::throw_on_host_error(data->AEGP_GetApplicationBlob(&blob));
  tolvek::throw_on_host_error(data->AEGP_SetLong(blob, kMPCompatibilitySection, name, 0));
}

PF_Err handle_global_setup(PF_InData* in_data, PF_OutData* out_data) {
  out_data->my_version = kEffectVersion;
  out_data->out_flags = static_cast<A_long>(kGlobalOutFlags);
  out_data->out_flags2 = static_cast<A_long>(kGlobalOutFlags2);

  // A record left from an earlier set-up is torn down as tear-down would, so
  // its render thread does not outlive its handle.
  if (out_data->global_data) {
    destroy_global_handle(in_data, out_data->global_data);
    out_data->global_data = nullptr;
  }

  PF_Handle handle = in_data->utils->host_new_handle(sizeof(EffectGlobalData));
  if (!handle) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  void* memory = in_data->utils->host_lock_handle(handle);
  if (!memory) {
    in_data->utils->host_dispose_handle(handle);
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  try {
    const std::int32_t id = register_with_aegp(in_data, kEffectName);
    new (memory) EffectGlobalData(id, EffectParamIndex::kCount);
  } catch (...) {
    in_data->utils->host_unlock_handle(handle);
    in_data->utils->host_dispose_handle(handle);
    out_data->global_data = nullptr;
    throw;
  }
  in_data->utils->host_unlock_handle(handle);
  out_data->global_data = handle;

  write_mp_compatibility_pref(in_data, kEffectName);
  return PF_Err_NONE;
}

PF_Err handle_global_setdown(PF_InData* in_data, PF_OutData* out_data) {
  if (!in_data->global_data) return PF_Err_NONE;
  destroy_global_handle(in_data, in_data->global_data);
  out_data->global_data = nullptr;
  return PF_Err_NONE;
}
