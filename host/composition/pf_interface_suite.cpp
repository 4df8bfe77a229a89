// "AEGP PF Interface Suite": from an effect call to the composition.
#include "host/composition/composition_suites.h"
#include "host/composition/suite_access.h"

namespace fxhost {

namespace {
// Suite functions are plain function pointers with no context argument. Each slot therefore gets
// its own instantiation, which finds its composition host through the slot number fixed in the
// template.
template <int Slot>
struct PFInterface {
  static CompositionHost& area() { return composition_of_slot<Slot>(); }
  // The effect reference of a call names the host that made it.
  static bool mine(PF_ProgPtr effect_ref, const char* caller) {
    if (HostServices::from_effect_ref(effect_ref) == &area().host()) return true;
    area().host().log().violation(std::string(caller) + " called with another host's effect");
    return false;
  }

  static A_Err get_effect_layer(PF_ProgPtr effect_ref, AEGP_LayerH* layer) {
    // A code from fault takes precedence and is returned before any argument is looked at.
    if (auto code = area().fault("AEGP_GetEffectLayer")) return *code;
    FXHOST_REQUIRE(layer && mine(effect_ref, "AEGP_GetEffectLayer"));
    const auto effect_layer = area().effect_layer();
    // With no effect layer the call fails as a bad parameter and leaves *layer untouched.
    FXHOST_REQUIRE(effect_layer);
    *layer = area().layer_handle(*effect_layer);
    return PF_Err_NONE;
  }

  static A_Err get_new_effect_for_effect(AEGP_PluginID id, PF_ProgPtr effect_ref,
                                         AEGP_EffectRefH* effect) {
    if (auto code = area().fault("AEGP_GetNewEffectForEffect")) return *code;
    FXHOST_REQUIRE(effect && mine(effect_ref, "AEGP_GetNewEffectForEffect"));
    // The plug-in ID is checked only after the pointers, so a null out-pointer reports
    // bad-callback-param even with a wrong ID.
    if (!area().check_plugin_id(id, "AEGP_GetNewEffectForEffect")) return kAEGPErrBadPluginID;
    *effect = area().new_effect_ref();
    return PF_Err_NONE;
  }

  // Layers start at the composition's start, so the effect's time is the
  // composition's.
  static A_Err convert_effect_to_comp_time(PF_ProgPtr effect_ref, A_long what_time,
                                           A_u_long time_scale, A_Time* comp_time) {
    if (auto code = area().fault("AEGP_ConvertEffectToCompTime")) return *code;
    FXHOST_REQUIRE(comp_time && time_scale != 0 &&
                   mine(effect_ref, "AEGP_ConvertEffectToCompTime"));
    *comp_time = {what_time, time_scale};
    return PF_Err_NONE;
  }

  static A_Err get_effect_camera(PF_ProgPtr effect_ref, const A_Time* comp_time,
                                 AEGP_LayerH* camera_layer) {
    if (auto code = area().fault("AEGP_GetEffectCamera")) return *code;
    FXHOST_REQUIRE(comp_time && camera_layer && mine(effect_ref, "AEGP_GetEffectCamera"));
    const auto camera = area().active_camera();
    *camera_layer = camera ? area().layer_handle(*camera) : nullptr;
    return PF_Err_NONE;
  }
};
}  // namespace

void fill_pf_interface_suite(int slot, CompositionSuites& suites) {
  // The lambda receives a type whose value is the slot, which makes the slot usable as the
  // template argument.
  suites.pf_interface = for_slot(slot, [](auto s) {
    using F = PFInterface<decltype(s)::value>;
    AEGP_PFInterfaceSuite1 suite{};
    suite.AEGP_GetEffectLayer = F::get_effect_layer;
    suite.AEGP_GetNewEffectForEffect = F::get_new_effect_for_effect;
    suite.AEGP_ConvertEffectToCompTime = F::convert_effect_to_comp_time;
    suite.AEGP_GetEffectCamera = F::get_effect_camera;
    return suite;
  });
}

}  // namespace fxhost
