// Tolvek Kalivrant offers no grid editing: the grid's parameters exist and
// are stored like any other, but every interface update hides them again,
// so that streams shown by other means do not stay visible.
#include "plugin/deliverable/param_change_handlers.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/scoped_global_data_lock.h"
#include "plugin/suite_handler.h"
#include "sdk/aegp_dynamic_stream_suite.h"
#include "sdk/aegp_effect_suite.h"
#include "sdk/aegp_pf_interface_suite.h"
#include "sdk/aegp_stream_suite.h"

// Compiling this file into any other build variant fails here, so the handler that hides the grid
// controls exists only in this one.
static_assert(kBuildVariant == BuildVariant::Kalivrant);

namespace {

using P = EffectParamIndex;
using tolvek::throw_on_host_error;

// Both bounds are inclusive: hide_param_range hides `last` as well as `first`.
struct IndexRange {
  int first;
  int last;
};

// Each range goes to hide_param_range in this order; a failure in one range throws and leaves the
// later ranges visible.
constexpr IndexRange kGridEditingRanges[] = {
    {P::kGrid, P::kEditingControlsEnd},
    {P::kGridControlPoints, P::kGridControlPointsEnd},
    {P::kGridAndControlsColors, P::kGridAndControls},
};

}  // namespace

// Opens the stream and dynamic-stream suites once for the whole range, then for each index takes a
// new stream reference, sets its HIDDEN flag and disposes the reference again.
void hide_param_range(const PF_InData* in_data, AEGP_PluginID plugin_id, AEGP_EffectRefH effect,
                      int first, int last) {
  const tolvek::ScopedSuite<AEGP_StreamSuite7> streams(in_data, kAEGPStreamSuite,
                                                       kAEGPStreamSuiteVersion7);
  const tolvek::ScopedSuite<AEGP_DynamicStreamSuite2> dynamic(in_data, kAEGPDynamicStreamSuite,
                                                              kAEGPDynamicStreamSuiteVersion2);
  for (int index = first; index <= last; ++index) {
    AEGP_StreamRefH stream = nullptr;
    // A failure here throws before any stream exists, so there is nothing to dispose on that path.
    throw_on_host_error(streams->AEGP_GetNewEffectStreamByIndex(plugin_id, effect, index, &stream));
    // A host may give group markers no stream: nothing to hide then.
    if (!stream) continue;
    // The flag is set (last argument true) without an undo entry (false), so re-hiding on every
    // interface update adds nothing to the host's undo history.
    const A_Err hidden =
        dynamic->AEGP_SetDynamicStreamFlag(stream, AEGP_DynStreamFlag_HIDDEN, false, true);
    // The stream is disposed even when setting the flag failed; the flag's error then takes
    // precedence over the dispose error in the throw below.
    const A_Err disposed = streams->AEGP_DisposeStream(stream);
    throw_on_host_error(hidden != PF_Err_NONE ? hidden : disposed);
  }
}

// A host command handler: it reads the plugin id under the global-data lock, wraps this instance's
// effect as an AEGP effect reference, hides every grid range and disposes the reference on both
// the normal and the throwing path.
PF_Err hide_grid_editing_params(PF_InData* in_data, PF_OutData*, PF_ParamDef*[], PF_LayerDef*) {
  const ScopedGlobalDataLock global(in_data);
  const AEGP_PluginID plugin_id = global->aegp_plugin_id;
  const tolvek::ScopedSuite<AEGP_PFInterfaceSuite1> pf(in_data, kAEGPPFInterfaceSuite,
                                                       kAEGPPFInterfaceSuiteVersion1);
  const tolvek::ScopedSuite<AEGP_EffectSuite3> effects(in_data, kAEGPEffectSuite,
                                                       kAEGPEffectSuiteVersion3);
  AEGP_EffectRefH effect = nullptr;
  // The new effect reference belongs to this call and must be disposed before it returns or
  // throws.
  throw_on_host_error(pf->AEGP_GetNewEffectForEffect(plugin_id, in_data->effect_ref, &effect));
  try {
    for (const IndexRange& range : kGridEditingRanges)
      hide_param_range(in_data, plugin_id, effect, range.first, range.last);
  } catch (...) {
    // Disposal on the error path ignores its own result, so the original exception is what
    // propagates.
    effects->AEGP_DisposeEffect(effect);
    throw;
  }
  // Only on the normal path does a failed disposal become the error.
  throw_on_host_error(effects->AEGP_DisposeEffect(effect));
  return PF_Err_NONE;
}
