// "AEGP Layer Suite" versions 5 and 11: the layers of the composition.
#include "host/composition/composition_suites.h"
#include "host/composition/suite_access.h"

namespace fxhost {

namespace {
// Cameras, lights, text and shape layers have their own object type; every other layer kind
// reports AV.
AEGP_ObjectType object_type(LayerKind kind) {
  switch (kind) {
    case LayerKind::kCamera:
      return AEGP_ObjectType_CAMERA;
    case LayerKind::kLight:
      return AEGP_ObjectType_LIGHT;
    case LayerKind::kText:
      return AEGP_ObjectType_TEXT;
    case LayerKind::kShape:
      return AEGP_ObjectType_SHAPE;
    default:
      return AEGP_ObjectType_AV;
  }
}

// Each slot gets its own set of static functions, because the suite's function pointers carry no
// context: the Slot number, fixed at compile time, selects through composition_of_slot which
// composition they act on.
template <int Slot>
struct Layers {
  static CompositionHost& area() { return composition_of_slot<Slot>(); }

  static A_Err get_source_item(AEGP_LayerH layer, AEGP_ItemH* item) {
    // When fault yields a code for this call's name, that code is returned before any argument is
    // looked at or anything is written.
    if (auto code = area().fault("AEGP_GetLayerSourceItem")) return *code;
    const auto index = area().layer_of(layer, "AEGP_GetLayerSourceItem");
    // The requirement covers both a null out-pointer and a handle that layer_of did not map to a
    // layer index.
    FXHOST_REQUIRE(item && index);
    *item = area().source_item(*index);
    return PF_Err_NONE;
  }

  static A_Err is_video_really_on(AEGP_LayerH layer, A_Boolean* on) {
    if (auto code = area().fault("AEGP_IsLayerVideoReallyOn")) return *code;
    const auto index = area().layer_of(layer, "AEGP_IsLayerVideoReallyOn");
    FXHOST_REQUIRE(on && index);
    *on = area().layer_video(*index);
    return PF_Err_NONE;
  }

  static A_Err get_to_world_xform(AEGP_LayerH layer, const A_Time* comp_time,
                                  A_Matrix4* layer_to_world) {
    if (auto code = area().fault("AEGP_GetLayerToWorldXform")) return *code;
    const auto index = area().layer_of(layer, "AEGP_GetLayerToWorldXform");
    // A time whose scale is zero names no instant, so it is refused together with the null
    // pointers.
    FXHOST_REQUIRE(comp_time && layer_to_world && index && comp_time->scale != 0);
    *layer_to_world = area().layer_to_world(*index, area().frame_at(*comp_time)).to_host();
    return PF_Err_NONE;
  }

  static A_Err get_comp_num_layers(AEGP_CompH comp, A_long* num_layers) {
    if (auto code = area().fault("AEGP_GetCompNumLayers")) return *code;
    FXHOST_REQUIRE(num_layers && area().is_comp(comp, "AEGP_GetCompNumLayers"));
    *num_layers = static_cast<A_long>(area().layer_count());
    return PF_Err_NONE;
  }

  static A_Err get_comp_layer_by_index(AEGP_CompH comp, A_long index, AEGP_LayerH* layer) {
    if (auto code = area().fault("AEGP_GetCompLayerByIndex")) return *code;
    FXHOST_REQUIRE(layer && area().is_comp(comp, "AEGP_GetCompLayerByIndex"));
    // An index outside the layers is not an error here: with 3 layers, index 3 or -1 yields a null
    // layer and PF_Err_NONE.
    const bool present = index >= 0 && std::size_t(index) < area().layer_count();
    *layer = present ? area().layer_handle(std::size_t(index)) : nullptr;
    return PF_Err_NONE;
  }

  static A_Err get_parent_comp(AEGP_LayerH layer, AEGP_CompH* comp) {
    if (auto code = area().fault("AEGP_GetLayerParentComp")) return *code;
    FXHOST_REQUIRE(comp && area().layer_of(layer, "AEGP_GetLayerParentComp"));
    *comp = area().comp_handle();
    return PF_Err_NONE;
  }

  static A_Err get_object_type(AEGP_LayerH layer, AEGP_ObjectType* type) {
    if (auto code = area().fault("AEGP_GetLayerObjectType")) return *code;
    const auto index = area().layer_of(layer, "AEGP_GetLayerObjectType");
    FXHOST_REQUIRE(type && index);
    *type = object_type(area().layer_kind(*index));
    return PF_Err_NONE;
  }
};
}  // namespace

void fill_layer_suites(int slot, CompositionSuites& suites) {
  // for_slot turns the runtime slot into the compile-time constant the lambda reads from
  // decltype(s). The suite starts zero-initialised, so every entry it does not assign stays null.
  suites.layer5 = for_slot(slot, [](auto s) {
    using F = Layers<decltype(s)::value>;
    AEGP_LayerSuite5 suite{};
    suite.AEGP_GetLayerSourceItem = F::get_source_item;
    suite.AEGP_IsLayerVideoReallyOn = F::is_video_really_on;
    suite.AEGP_GetLayerToWorldXform = F::get_to_world_xform;
    return suite;
  });
  // Version 11 offers the three calls of version 5 and adds the four composition and object-type
  // calls.
  suites.layer11 = for_slot(slot, [](auto s) {
    using F = Layers<decltype(s)::value>;
    AEGP_LayerSuite11 suite{};
    suite.AEGP_GetLayerSourceItem = F::get_source_item;
    suite.AEGP_IsLayerVideoReallyOn = F::is_video_really_on;
    suite.AEGP_GetLayerToWorldXform = F::get_to_world_xform;
    suite.AEGP_GetCompNumLayers = F::get_comp_num_layers;
    suite.AEGP_GetCompLayerByIndex = F::get_comp_layer_by_index;
    suite.AEGP_GetLayerParentComp = F::get_parent_comp;
    suite.AEGP_GetLayerObjectType = F::get_object_type;
    return suite;
  });
}

}  // namespace fxhost
