/*
 * Collects the composition's visible light layers at the effect's composition time. It finds the
 * effect's layer and that layer's composition, walks every layer by index, and makes a Light
 * snapshot for each layer whose video is on and whose type is light. The count is checked only
 * after the walk, so too many lights throw once every snapshot has been built.
 */
#include "plugin/ae_light_array.h"

#include <string>

#include "core/plugin_error.h"
#include "sdk/aegp_pf_interface_suite.h"

namespace tolvek {

void check_light_count(std::size_t count) {
  // Exactly kMaxLightCount lights are allowed.
  if (count <= kMaxLightCount) return;
  // Users and support know this message by its source and line, so both
  // stay as they have always read, wherever the code now sits.
  throw PluginError(make_plugin_error_message(
      "AELightArray", 74,
      "Too many lights: maximum light count is " + std::to_string(kMaxLightCount)));
}

AELightArray::AELightArray(const PF_InData* in_data) {
  AEGP_LayerH effect_layer = nullptr;
  A_Time time{0, 1};
  {
    const ScopedSuite<AEGP_PFInterfaceSuite1> pf(in_data, kAEGPPFInterfaceSuite,
                                                 kAEGPPFInterfaceSuiteVersion1);
    throw_on_host_error(pf->AEGP_GetEffectLayer(in_data->effect_ref, &effect_layer));
    throw_on_host_error(pf->AEGP_ConvertEffectToCompTime(in_data->effect_ref, in_data->current_time,
                                                         in_data->time_scale, &time));
  }
  const ScopedSuite<AEGP_LayerSuite11> layers(in_data, kAEGPLayerSuite, kAEGPLayerSuiteVersion11);
  AEGP_CompH comp = nullptr;
  throw_on_host_error(layers->AEGP_GetLayerParentComp(effect_layer, &comp));
  A_long count = 0;
  throw_on_host_error(layers->AEGP_GetCompNumLayers(comp, &count));

  // The light suites are acquired once for the loop and shared by every snapshot.
  const LightSuites suites(in_data);
  for (A_long index = 0; index < count; ++index) {
    AEGP_LayerH layer = nullptr;
    throw_on_host_error(layers->AEGP_GetCompLayerByIndex(comp, index, &layer));
    // A layer index that yields no layer is skipped.
    if (!layer) continue;
    AEGP_ObjectType type = AEGP_ObjectType_AV;
    throw_on_host_error(layers->AEGP_GetLayerObjectType(layer, &type));
    A_Boolean video_on = false;
    throw_on_host_error(suites.layer->AEGP_IsLayerVideoReallyOn(layer, &video_on));
    // Lights whose video is off are neither snapshotted nor counted against the limit.
    if (video_on && type == AEGP_ObjectType_LIGHT)
      lights_.push_back(std::make_shared<Light>(suites, layer, time));
  }
  check_light_count(lights_.size());
}

}  // namespace tolvek
