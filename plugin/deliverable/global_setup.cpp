#include "plugin/deliverable/global_setup.h"

#include <new>

#include "engine/render_thread.h"
#include "plugin/deliverable/effect_identity.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/global_data.h"
#include "plugin/grid/host_handle_callbacks.h"
#include "plugin/render_thread_keeper.h"
#include "plugin/suite_handler.h"
#include "sdk/aegp_persistent_data_suite.h"
#include "sdk/aegp_utility_suite.h"

namespace {
constexpr const char* kMPCompatibilitySection = "EffectsCompatability -- Effect MP Compatible 6";

void destroy_record(EffectGlobalData& record) {
  release_render_thread(record);
  record.~EffectGlobalData();
}

// Tears down whatever record a global handle holds and gives the handle back.
// The render thread stops whatever the host does, through the plug-in's own
// hold on it, or unloading the library would wait for ever on the queue the
// thread still waits on. A record whose lock the host refuses is left as it
// is: that memory is not the plug-in's to touch, and the record owns nothing
// that needs freeing; the failure is still reported. Returns 0, 512 when the
// handle could not be locked, or 515 without the callbacks (the handle then
// stays the host's to free).
PF_Err destroy_global_handle(PF_InData* in_data, PF_Handle handle) {
  const bool callbacks = tolvek::has_host_handle_callbacks(in_data);
  void* locked = callbacks ? in_data->utils->host_lock_handle(handle) : nullptr;
  if (locked) destroy_record(*static_cast<EffectGlobalData*>(locked));
  stop_kept_render_thread();
  if (!callbacks) return PF_Err_INVALID_CALLBACK;
  if (locked) in_data->utils->host_unlock_handle(handle);
  in_data->utils->host_dispose_handle(handle);
  return locked ? PF_Err_NONE : PF_Err_INTERNAL_STRUCT_DAMAGED;
}
}  // namespace

EffectGlobalData::EffectGlobalData(std::int32_t plugin_id, std::int32_t count)
    : param_count(count),
      aegp_plugin_id(plugin_id),
      shadow_warning_given(false),
      render_thread(start_kept_render_thread()) {}

void release_render_thread(EffectGlobalData& record) {
  std::shared_ptr<tolvek::RenderThread> holder;
  holder.swap(record.render_thread);
  stop_kept_render_thread();
}

std::int32_t register_with_aegp(PF_InData* in_data, const char* name) {
  tolvek::ScopedSuite<AEGP_UtilitySuite11> utility(in_data, kAEGPUtilitySuite,
                                                   kAEGPUtilitySuiteVersion11);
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
  const PF_UtilCallbacks& utils = tolvek::host_handle_callbacks(in_data);

  // A record left from an earlier set-up is torn down as tear-down would, so
  // its render thread does not outlive its handle.
  if (out_data->global_data) {
    destroy_global_handle(in_data, out_data->global_data);
    out_data->global_data = nullptr;
  }

  PF_Handle handle = utils.host_new_handle(sizeof(EffectGlobalData));
  if (!handle) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  void* memory = utils.host_lock_handle(handle);
  if (!memory) {
    utils.host_dispose_handle(handle);
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  EffectGlobalData* record = nullptr;
  try {
    const std::int32_t id = register_with_aegp(in_data, kEffectName);
    record = new (memory) EffectGlobalData(id, EffectParamIndex::kCount);
    // Written while the record can still be taken back: a host that sees
    // set-up fail sends no tear-down, so a refused preference must not leave
    // the record and its running thread behind.
    write_mp_compatibility_pref(in_data, kEffectName);
  } catch (...) {
    if (record) destroy_record(*record);
    utils.host_unlock_handle(handle);
    utils.host_dispose_handle(handle);
    out_data->global_data = nullptr;
    throw;
  }
  utils.host_unlock_handle(handle);
  out_data->global_data = handle;
  return PF_Err_NONE;
}

PF_Err handle_global_setdown(PF_InData* in_data, PF_OutData* out_data) {
  if (!in_data->global_data) return PF_Err_NONE;
  const PF_Err err = destroy_global_handle(in_data, in_data->global_data);
  // The record is gone whatever the result; the host must not pass the
  // handle again.
  out_data->global_data = nullptr;
  return err;
}
