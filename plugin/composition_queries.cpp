/*
 * Answers questions about the effect's layer and its composition through the host's AEGP suites.
 * The helpers first find the effect's layer through the PF interface suite. From the layer they
 * reach its parent composition and that composition's project item, or its source item, or the
 * composition time. Size queries combine the item's dimensions with pixel aspects and downsample
 * factors from the in-data. Each public function acquires its suites for the call only, and any
 * host failure throws.
 */
#include "plugin/composition_queries.h"

#include "plugin/host_matrix.h"
#include "plugin/suite_handler.h"
#include "sdk/aegp_comp_suite.h"
#include "sdk/aegp_footage_suite.h"
#include "sdk/aegp_item_suite.h"
#include "sdk/aegp_layer_suite.h"
#include "sdk/aegp_pf_interface_suite.h"

namespace tolvek {
namespace {

using PFInterface = ScopedSuite<AEGP_PFInterfaceSuite1>;
using LayerSuite = ScopedSuite<AEGP_LayerSuite11>;

// The layer the effect is applied to, by way of its effect reference.
AEGP_LayerH effect_layer(const PF_InData* in_data, const PFInterface& pf) {
  AEGP_LayerH layer = nullptr;
  throw_on_host_error(pf->AEGP_GetEffectLayer(in_data->effect_ref, &layer));
  return layer;
}

// Converts the in-data's current time and time scale into composition time. The result starts as 0
// over 1.
A_Time comp_time(const PF_InData* in_data, const PFInterface& pf) {
  A_Time time{0, 1};
  throw_on_host_error(pf->AEGP_ConvertEffectToCompTime(in_data->effect_ref, in_data->current_time,
                                                       in_data->time_scale, &time));
  return time;
}

// The project item behind the composition that holds the effect's layer.
AEGP_ItemH comp_item(const PF_InData* in_data) {
  // The three suites are held together: layer, then parent composition, then item.
  const PFInterface pf(in_data, kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1);
  const LayerSuite layers(in_data, kAEGPLayerSuite, kAEGPLayerSuiteVersion11);
  const ScopedSuite<AEGP_CompSuite11> comps(in_data, kAEGPCompSuite, kAEGPCompSuiteVersion11);
  AEGP_CompH comp = nullptr;
  throw_on_host_error(layers->AEGP_GetLayerParentComp(effect_layer(in_data, pf), &comp));
  AEGP_ItemH item = nullptr;
  throw_on_host_error(comps->AEGP_GetItemFromComp(comp, &item));
  return item;
}

// A ratio without a denominator says nothing: it counts as 1.
double ratio(A_long num, A_u_long den) {
  // A ratio of 3 over 2 gives 1.5, and 5 over 0 gives 1.
  return den == 0 ? 1.0 : static_cast<double>(num) / static_cast<double>(den);
}

// Pixels are never zero or less wide; a pixel aspect ratio that says so was
// never set, and counts as square pixels.
double pixel_aspect(A_long num, A_u_long den) {
  // An aspect of 0 over 1 or -2 over 1 gives 1, as does any ratio with a zero denominator.
  return num <= 0 || den == 0 ? 1.0 : ratio(num, den);
}

// Sorts audio-visual layers by their source item. A layer with no source gives other, a
// composition source gives precomp, and another non-footage source gives other. Footage whose main
// footage has the solid signature gives solid; any other footage gives footage.
EffectLayerKind audio_visual_kind(const PF_InData* in_data, const LayerSuite& layers,
                                  AEGP_LayerH layer) {
  AEGP_ItemH source = nullptr;
  throw_on_host_error(layers->AEGP_GetLayerSourceItem(layer, &source));
  if (!source) return kOtherLayer;
  const ScopedSuite<AEGP_ItemSuite9> items(in_data, kAEGPItemSuite, kAEGPItemSuiteVersion9);
  AEGP_ItemType type = AEGP_ItemType_NONE;
  throw_on_host_error(items->AEGP_GetItemType(source, &type));
  if (type == AEGP_ItemType_COMP) return kPrecompLayer;
  if (type != AEGP_ItemType_FOOTAGE) return kOtherLayer;
  const ScopedSuite<AEGP_FootageSuite5> footage(in_data, kAEGPFootageSuite,
                                                kAEGPFootageSuiteVersion5);
  AEGP_FootageH main = nullptr;
  throw_on_host_error(footage->AEGP_GetMainFootageFromItem(source, &main));
  AEGP_FootageSignature signature = AEGP_FootageSignature_NONE;
  throw_on_host_error(footage->AEGP_GetFootageSignature(main, &signature));
  return signature == AEGP_FootageSignature_SOLID ? kSolidLayer : kFootageLayer;
}

}  // namespace

A_Time get_effect_comp_time(const PF_InData* in_data) {
  const PFInterface pf(in_data, kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1);
  effect_layer(in_data, pf);
  return comp_time(in_data, pf);
}

TSize2D<std::int32_t> get_comp_dimensions(const PF_InData* in_data) {
  const AEGP_ItemH item = comp_item(in_data);
  const ScopedSuite<AEGP_ItemSuite9> items(in_data, kAEGPItemSuite, kAEGPItemSuiteVersion9);
  A_long width = 0;
  A_long height = 0;
  throw_on_host_error(items->AEGP_GetItemDimensions(item, &width, &height));
  return {width, height};
}

double get_comp_pixel_aspect(const PF_InData* in_data) {
  const AEGP_ItemH item = comp_item(in_data);
  const ScopedSuite<AEGP_ItemSuite9> items(in_data, kAEGPItemSuite, kAEGPItemSuiteVersion9);
  A_Ratio aspect{1, 1};
  throw_on_host_error(items->AEGP_GetItemPixelAspectRatio(item, &aspect));
  return pixel_aspect(aspect.num, aspect.den);
}

double get_pixel_aspect(const PF_InData* in_data) {
  return pixel_aspect(in_data->pixel_aspect_ratio.num, in_data->pixel_aspect_ratio.den);
}

TSize2D<double> get_comp_render_size_exact(const PF_InData* in_data) {
  const TSize2D<std::int32_t> comp = get_comp_dimensions(in_data);
  // Only the width is widened. A composition aspect of 2 over a layer aspect of 1 gives 2. With a
  // downsample of 1/2 on both axes, a 960 x 540 composition becomes 960 x 270.
  const double widening = get_comp_pixel_aspect(in_data) / get_pixel_aspect(in_data);
  return {widening * ratio(in_data->downsample_x.num, in_data->downsample_x.den) * comp.width,
          ratio(in_data->downsample_y.num, in_data->downsample_y.den) * comp.height};
}

TSize2D<std::int32_t> get_comp_render_size(const PF_InData* in_data) {
  const TSize2D<double> exact = get_comp_render_size_exact(in_data);
  // Each side is truncated by the cast; 959.9 becomes 959.
  return {static_cast<std::int32_t>(exact.width), static_cast<std::int32_t>(exact.height)};
}

EffectLayerKind get_effect_layer_kind(const PF_InData* in_data) {
  const PFInterface pf(in_data, kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1);
  const LayerSuite layers(in_data, kAEGPLayerSuite, kAEGPLayerSuiteVersion11);
  const AEGP_LayerH layer = effect_layer(in_data, pf);
  // The type starts as audio-visual. Object types outside the switch fall through to other.
  AEGP_ObjectType type = AEGP_ObjectType_AV;
  throw_on_host_error(layers->AEGP_GetLayerObjectType(layer, &type));
  switch (type) {
    case AEGP_ObjectType_AV:
      return audio_visual_kind(in_data, layers, layer);
    case AEGP_ObjectType_TEXT:
      return kTextLayer;
    case AEGP_ObjectType_SHAPE:
      return kShapeLayer;
    case AEGP_ObjectType_LIGHT:
      return kLightLayer;
    case AEGP_ObjectType_CAMERA:
      return kCameraLayer;
  }
  return kOtherLayer;
}

std::array<double, 3> get_effect_layer_position(const PF_InData* in_data) {
  const PFInterface pf(in_data, kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1);
  const LayerSuite layers(in_data, kAEGPLayerSuite, kAEGPLayerSuiteVersion11);
  const AEGP_LayerH layer = effect_layer(in_data, pf);
  const A_Time time = comp_time(in_data, pf);
  A_Matrix4 layer_to_world{};
  throw_on_host_error(layers->AEGP_GetLayerToWorldXform(layer, &time, &layer_to_world));
  // The layer origin's place is read from elements 12, 13 and 14 of the converted layer-to-world
  // matrix.
  const Matrix4d m = to_matrix4d(layer_to_world);
  return {m.m[12], m.m[13], m.m[14]};
}

}  // namespace tolvek
