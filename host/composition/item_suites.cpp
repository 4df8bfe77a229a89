// "AEGP Comp Suite", "AEGP Item Suite" and "AEGP Footage Suite": the
// composition's item and the layers' sources.
#include "host/composition/composition_suites.h"
#include "host/composition/suite_access.h"

namespace fxhost {

namespace {
// One instantiation per slot: the suite entries are plain function pointers with no context
// argument, so the slot rides in the template parameter and area() reaches that slot's
// composition.
template <int Slot>
struct Items {
  static CompositionHost& area() { return composition_of_slot<Slot>(); }

  static A_Err get_item_from_comp(AEGP_CompH comp, AEGP_ItemH* item) {
    // When fault() gives a code for this call's name, every entry returns that code at once,
    // before it checks any argument or writes any output.
    if (auto code = area().fault("AEGP_GetItemFromComp")) return *code;
    // Both the output pointer and the comp handle are required; the handle is checked against the
    // host's composition under this call's name.
    FXHOST_REQUIRE(item && area().is_comp(comp, "AEGP_GetItemFromComp"));
    *item = area().comp_item();
    return PF_Err_NONE;
  }

  static A_Err get_item_type(AEGP_ItemH item, AEGP_ItemType* type) {
    if (auto code = area().fault("AEGP_GetItemType")) return *code;
    // item_of maps the handle to the host's record of the item, and each answer is read from that
    // record.
    const CompositionHost::Item* found = area().item_of(item, "AEGP_GetItemType");
    FXHOST_REQUIRE(type && found);
    *type = found->type;
    return PF_Err_NONE;
  }

  static A_Err get_item_dimensions(AEGP_ItemH item, A_long* width, A_long* height) {
    if (auto code = area().fault("AEGP_GetItemDimensions")) return *code;
    const CompositionHost::Item* found = area().item_of(item, "AEGP_GetItemDimensions");
    FXHOST_REQUIRE(width && height && found);
    *width = found->width;
    *height = found->height;
    return PF_Err_NONE;
  }

  static A_Err get_item_pixel_aspect_ratio(AEGP_ItemH item, A_Ratio* ratio) {
    if (auto code = area().fault("AEGP_GetItemPixelAspectRatio")) return *code;
    const CompositionHost::Item* found = area().item_of(item, "AEGP_GetItemPixelAspectRatio");
    FXHOST_REQUIRE(ratio && found);
    *ratio = found->pixel_aspect;
    return PF_Err_NONE;
  }

  static A_Err get_main_footage_from_item(AEGP_ItemH item, AEGP_FootageH* footage) {
    if (auto code = area().fault("AEGP_GetMainFootageFromItem")) return *code;
    const CompositionHost::Item* found = area().item_of(item, "AEGP_GetMainFootageFromItem");
    // Only a footage item has footage.
    FXHOST_REQUIRE(footage && found && found->has_footage);
    *footage = area().footage_of_item(item);
    return PF_Err_NONE;
  }

  static A_Err get_footage_signature(AEGP_FootageH footage, AEGP_FootageSignature* signature) {
    if (auto code = area().fault("AEGP_GetFootageSignature")) return *code;
    // A footage handle leads back to the record of the item it came from, which holds the
    // signature.
    const CompositionHost::Item* found =
        area().item_of_footage(footage, "AEGP_GetFootageSignature");
    FXHOST_REQUIRE(signature && found);
    *signature = found->signature;
    return PF_Err_NONE;
  }
};
}  // namespace

void fill_item_suites(int slot, CompositionSuites& suites) {
  // for_slot hands over the run-time slot as a value s whose type carries it as a compile-time
  // constant, so the lambda takes the matching Items functions and writes them into the comp, item
  // and footage suites.
  for_slot(slot, [&suites](auto s) {
    using F = Items<decltype(s)::value>;
    suites.comp.AEGP_GetItemFromComp = F::get_item_from_comp;
    suites.item.AEGP_GetItemType = F::get_item_type;
    suites.item.AEGP_GetItemDimensions = F::get_item_dimensions;
    suites.item.AEGP_GetItemPixelAspectRatio = F::get_item_pixel_aspect_ratio;
    suites.footage.AEGP_GetMainFootageFromItem = F::get_main_footage_from_item;
    suites.footage.AEGP_GetFootageSignature = F::get_footage_signature;
    return 0;
  });
}

}  // namespace fxhost
