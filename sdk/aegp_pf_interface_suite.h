#pragma once
// "AEGP PF Interface Suite" version 1: the bridge from an effect call to the
// project, giving the layer the effect is applied to, a reference to the
// effect instance, the composition time of the effect's own time and the
// composition's active camera.
#include "sdk/aegp_basic.h"

constexpr const char* kAEGPPFInterfaceSuite = "AEGP PF Interface Suite";
constexpr std::int32_t kAEGPPFInterfaceSuiteVersion1 = 1;

struct AEGP_PFInterfaceSuite1 {
  A_Err (*AEGP_GetEffectLayer)(PF_ProgPtr effect_ref, AEGP_LayerH* layer);
  // A new reference: dispose it with the Effect suite.
  A_Err (*AEGP_GetNewEffectForEffect)(AEGP_PluginID plugin_id, PF_ProgPtr effect_ref,
                                      AEGP_EffectRefH* effect);
  A_Err (*AEGP_ConvertEffectToCompTime)(PF_ProgPtr effect_ref, A_long what_time,
                                        A_u_long time_scale, A_Time* comp_time);
  // A null layer when the composition has no active camera at that time.
  A_Err (*AEGP_GetEffectCamera)(PF_ProgPtr effect_ref, const A_Time* comp_time,
                                AEGP_LayerH* camera_layer);
};
