#pragma once
// "AEGP Layer Suite" versions 5 and 11: a layer's kind, source, composition
// and placement, and the layers of a composition. The effect asks version 5
// for some calls and version 11 for others, so the host answers both; the
// later version carries every call of the earlier one.
#include "sdk/aegp_basic.h"

constexpr const char* kAEGPLayerSuite = "AEGP Layer Suite";
constexpr std::int32_t kAEGPLayerSuiteVersion5 = 5;
constexpr std::int32_t kAEGPLayerSuiteVersion11 = 11;

enum AEGP_ObjectType : A_long {
  AEGP_ObjectType_AV = 0,  // chosen: audio-visual (footage, solid, composition)
  AEGP_ObjectType_LIGHT = 1,
  AEGP_ObjectType_CAMERA = 2,  // chosen
  AEGP_ObjectType_TEXT = 3,    // chosen
  AEGP_ObjectType_SHAPE = 4,   // chosen
};

struct AEGP_LayerSuite5 {
  // A null item when the layer has no source (text, shape, light, camera).
  A_Err (*AEGP_GetLayerSourceItem)(AEGP_LayerH layer, AEGP_ItemH* source_item);
  A_Err (*AEGP_IsLayerVideoReallyOn)(AEGP_LayerH layer, A_Boolean* on);
  A_Err (*AEGP_GetLayerToWorldXform)(AEGP_LayerH layer, const A_Time* comp_time,
                                     A_Matrix4* layer_to_world);
};

struct AEGP_LayerSuite11 {
  A_Err (*AEGP_GetLayerSourceItem)(AEGP_LayerH layer, AEGP_ItemH* source_item);
  A_Err (*AEGP_IsLayerVideoReallyOn)(AEGP_LayerH layer, A_Boolean* on);
  A_Err (*AEGP_GetLayerToWorldXform)(AEGP_LayerH layer, const A_Time* comp_time,
                                     A_Matrix4* layer_to_world);
  // Chosen: a composition's layers are listed through this suite.
  A_Err (*AEGP_GetCompNumLayers)(AEGP_CompH comp, A_long* num_layers);
  // A null layer for an index the composition has no layer at.
  A_Err (*AEGP_GetCompLayerByIndex)(AEGP_CompH comp, A_long layer_index, AEGP_LayerH* layer);
  A_Err (*AEGP_GetLayerParentComp)(AEGP_LayerH layer, AEGP_CompH* comp);
  A_Err (*AEGP_GetLayerObjectType)(AEGP_LayerH layer, AEGP_ObjectType* object_type);
};
