#include "plugin/sequence_setup.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "core/plugin_error.h"
#include "engine/od_global_gl_cleanup.h"
#include "engine/render_thread.h"
#include "plugin/grid/host_handle_callbacks.h"
#include "plugin/scoped_global_data_lock.h"
#include "plugin/scoped_sequence_data_lock.h"
#include "plugin/sequence_handle_registry.h"
#include "scene/effect_sequence_data.h"
#include "scene/ondrafel_triangle_mesh.h"

namespace {

constexpr const char* kOutOfMemory = "Out of memory.";

// Destroys a record in place on the render thread, so that its GPU objects
// are released with the context current, then spoils its tag: the bytes
// left behind can never pass for a live record again.
void destroy_on_render_thread(EffectGlobalData& global, EffectSequenceData* record) {
  global.render_thread->execute(tolvek::ODGlobalGLCleanUp<EffectSequenceData>(record));
  std::memset(static_cast<void*>(record), 0, sizeof(std::int32_t));
}

// A handle already in the out-data when set-up begins. It may hold this
// instance's own live record, or a byte copy the host made of one (for a
// duplicated instance, say), whose shared pointers belong to the original:
// releasing those a second time would destroy the original's objects under
// it. The original is told by its handle, which this library remembers from
// set-up to tear-down wherever the host moves the block; it is destroyed as
// tear-down would, anything else is disposed without being destroyed. So a
// record is never destroyed twice, nor left undestroyed when its handle
// goes. A handle the host cannot lock, or a record that cannot be
// destroyed, throws with the handle unlocked and left alone.
void retire_present_handle(const PF_UtilCallbacks& utils, EffectGlobalData& global,
                           PF_Handle handle) {
  void* memory = utils.host_lock_handle(handle);
  if (!memory) throw tolvek::PFErrException(PF_Err_INTERNAL_STRUCT_DAMAGED);
  try {
    std::int32_t tag = 0;
    if (utils.host_get_handle_size(handle) >= sizeof(EffectSequenceData))
      std::memcpy(&tag, memory, sizeof tag);
    if (tag == EffectSequenceData::kTag && tolvek::holds_original_sequence_record(handle))
      destroy_on_render_thread(global, static_cast<EffectSequenceData*>(memory));
  } catch (...) {
    utils.host_unlock_handle(handle);
    throw;
  }
  utils.host_unlock_handle(handle);
  tolvek::forget_sequence_handle(handle);
  utils.host_dispose_handle(handle);
}

std::shared_ptr<tolvek::OndrafelTriangleMesh> make_triangle_mesh() {
  return std::make_shared<tolvek::OndrafelTriangleMesh>();
}

}  // namespace

PF_Err set_up_sequence(PF_InData* in_data, PF_OutData* out_data,
                       const TriangleMeshMaker& make_mesh) {
  const PF_UtilCallbacks& utils = tolvek::host_handle_callbacks(in_data);
  // Without a new handle nothing changes: a handle already in the out-data
  // stays there, the instance's still, rather than being lost.
  const PF_Handle handle = utils.host_new_handle(sizeof(EffectSequenceData));
  if (!handle) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  const PF_Handle present = out_data->sequence_data;
  out_data->sequence_data = handle;

  bool present_retired = false;
  EffectSequenceData* record = nullptr;
  void* memory = nullptr;
  try {
    const ScopedGlobalDataLock global(in_data);
    if (present) retire_present_handle(utils, global.get(), present);
    present_retired = true;
    memory = utils.host_lock_handle(handle);
    if (!memory) throw tolvek::PFErrException(PF_Err_INTERNAL_STRUCT_DAMAGED);
    record = new (memory) EffectSequenceData();
    try {
      record->triangle_mesh = make_mesh();
    } catch (const std::bad_alloc&) {
    }
    if (!record->triangle_mesh) throw std::runtime_error(kOutOfMemory);
    tolvek::remember_sequence_handle(handle);
  } catch (...) {
    // No half-built record is left in a handle. Nothing in it has touched
    // the GPU yet, so it may die on this thread. A handle found in the
    // out-data and not yet given up stays there, the instance's still.
    if (record) record->~EffectSequenceData();
    if (memory) utils.host_unlock_handle(handle);
    utils.host_dispose_handle(handle);
    out_data->sequence_data = present_retired ? nullptr : present;
    throw;
  }
  utils.host_unlock_handle(handle);
  return PF_Err_NONE;
}

PF_Err handle_sequence_setup(PF_InData* in_data, PF_OutData* out_data) {
  return set_up_sequence(in_data, out_data, make_triangle_mesh);
}

PF_Err handle_sequence_resetup(PF_InData* in_data, PF_OutData* out_data) {
  return set_up_sequence(in_data, out_data, make_triangle_mesh);
}

PF_Err handle_sequence_setdown(PF_InData* in_data, PF_OutData* out_data) {
  if (!in_data->sequence_data) return PF_Err_NONE;
  {
    const ScopedGlobalDataLock global(in_data);
    const ScopedSequenceDataLock sequence(in_data);
    destroy_on_render_thread(global.get(), &sequence.get());
  }
  tolvek::forget_sequence_handle(in_data->sequence_data);
  in_data->utils->host_dispose_handle(in_data->sequence_data);
  out_data->sequence_data = nullptr;
  return PF_Err_NONE;
}
