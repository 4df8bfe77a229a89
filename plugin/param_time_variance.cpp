/*
 * Finds whether one effect parameter is keyframed or expression-driven. It goes from the effect
 * instance to a new AEGP effect reference, and from that reference to the parameter's stream.
 */
#include "plugin/param_time_variance.h"

#include "plugin/host_ref_guard.h"
#include "plugin/suite_handler.h"
#include "sdk/aegp_effect_suite.h"
#include "sdk/aegp_pf_interface_suite.h"
#include "sdk/aegp_stream_suite.h"

namespace tolvek {

bool is_effect_param_time_varying(const PF_InData* in_data, std::int32_t plugin_id, int index) {
  const ScopedSuite<AEGP_PFInterfaceSuite1> pf(in_data, kAEGPPFInterfaceSuite,
                                               kAEGPPFInterfaceSuiteVersion1);
  const ScopedSuite<AEGP_StreamSuite7> streams(in_data, kAEGPStreamSuite, kAEGPStreamSuiteVersion7);
  const ScopedSuite<AEGP_EffectSuite3> effects(in_data, kAEGPEffectSuite, kAEGPEffectSuiteVersion3);
  AEGP_LayerH layer = nullptr;
  throw_on_host_error(pf->AEGP_GetEffectLayer(in_data->effect_ref, &layer));
  AEGP_EffectRefH effect = nullptr;
  // The new effect reference is the caller's to give back, so a guard disposes of it on every
  // exit, including a throw from the stream calls below.
  throw_on_host_error(pf->AEGP_GetNewEffectForEffect(plugin_id, in_data->effect_ref, &effect));
  const HostRefGuard effect_guard(effect, effects->AEGP_DisposeEffect);
  AEGP_StreamRefH stream = nullptr;
  throw_on_host_error(streams->AEGP_GetNewEffectStreamByIndex(plugin_id, effect, index, &stream));
  // Guards are destroyed in reverse order, so the stream is disposed of before the effect it came
  // from.
  const HostRefGuard stream_guard(stream, streams->AEGP_DisposeStream);
  A_Boolean varying = false;
  throw_on_host_error(streams->AEGP_IsStreamTimevarying(stream, &varying));
  return varying != 0;
}

}  // namespace tolvek
