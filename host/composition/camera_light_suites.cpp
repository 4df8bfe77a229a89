// "AEGP Camera Suite" and "AEGP Light Suite": the kinds of camera and light
// layers.
#include "host/composition/composition_suites.h"
#include "host/composition/suite_access.h"

namespace fxhost {

namespace {
// A separate instantiation per slot gives plain functions with no captured state that still reach
// that slot's composition host. This lets them fill C suite tables.
template <int Slot>
struct CamerasAndLights {
  static CompositionHost& area() { return composition_of_slot<Slot>(); }

  static A_Err get_camera_type(AEGP_LayerH layer, AEGP_CameraType* type) {
    // A fault set up for this function name returns its code before any argument is checked.
    if (auto code = area().fault("AEGP_GetCameraType")) return *code;
    const auto index = area().layer_of(layer, "AEGP_GetCameraType");
    // The output pointer must be non-null, and the handle must name a known layer of camera kind.
    FXHOST_REQUIRE(type && index && area().layer_kind(*index) == LayerKind::kCamera);
    const CameraKind camera =
        area().read([&](const Composition& comp) { return comp.layers.at(*index).camera; });
    *type = camera == CameraKind::kOrthographic ? AEGP_CameraType_ORTHOGRAPHIC
                                                : AEGP_CameraType_PERSPECTIVE;
    return PF_Err_NONE;
  }

  static A_Err get_light_type(AEGP_LayerH layer, AEGP_LightType* type) {
    if (auto code = area().fault("AEGP_GetLightType")) return *code;
    const auto index = area().layer_of(layer, "AEGP_GetLightType");
    FXHOST_REQUIRE(type && index && area().layer_kind(*index) == LayerKind::kLight);
    *type = area().read([&](const Composition& comp) { return comp.layers.at(*index).light; });
    return PF_Err_NONE;
  }
};
}  // namespace

void fill_camera_light_suites(int slot, CompositionSuites& suites) {
  // decltype(s)::value gives the slot as a compile-time constant, which picks the instantiation
  // whose functions fill the tables.
  for_slot(slot, [&suites](auto s) {
    using F = CamerasAndLights<decltype(s)::value>;
    suites.camera.AEGP_GetCameraType = F::get_camera_type;
    suites.light.AEGP_GetLightType = F::get_light_type;
    return 0;
  });
}

}  // namespace fxhost
