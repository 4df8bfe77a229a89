#pragma once
// "AEGP World Suite" versions 2 and 3: pixel buffers the effect makes itself
// (outside the frames the host lends it), their layout, a description of one
// as an effect world, and a fast blur over one. The effect makes worlds
// through version 3 and reads them through version 2, so the host answers
// both; the later version carries every call of the earlier one.
#include "sdk/aegp_basic.h"
#include "sdk/pf_world.h"

constexpr const char* kAEGPWorldSuite = "AEGP World Suite";
constexpr std::int32_t kAEGPWorldSuiteVersion2 = 2;
constexpr std::int32_t kAEGPWorldSuiteVersion3 = 3;

enum AEGP_WorldType : A_long {
  AEGP_WorldType_NONE = 0,  // chosen
  AEGP_WorldType_8 = 1,
  AEGP_WorldType_16 = 2,
  AEGP_WorldType_32 = 3,  // float channels
};

struct AEGP_WorldSuite2 {
  A_Err (*AEGP_Dispose)(AEGP_WorldH world);
  A_Err (*AEGP_GetType)(AEGP_WorldH world, AEGP_WorldType* type);
  A_Err (*AEGP_GetSize)(AEGP_WorldH world, A_long* width, A_long* height);
  A_Err (*AEGP_GetRowBytes)(AEGP_WorldH world, A_u_long* row_bytes);
  // Each answers a null pointer for a world of another type.
  A_Err (*AEGP_GetBaseAddr8)(AEGP_WorldH world, PF_Pixel8** base);
  A_Err (*AEGP_GetBaseAddr16)(AEGP_WorldH world, PF_Pixel16** base);
  A_Err (*AEGP_GetBaseAddr32)(AEGP_WorldH world, PF_PixelFloat** base);
  // The description shares the world's pixels; it owns nothing.
  A_Err (*AEGP_FillOutPFEffectWorld)(AEGP_WorldH world, PF_EffectWorld* effect_world);
  A_Err (*AEGP_FastBlur)(double radius, PF_ModeFlags mode, PF_Quality quality, AEGP_WorldH world);
};

struct AEGP_WorldSuite3 {
  // Dispose the new world with AEGP_Dispose.
  A_Err (*AEGP_New)(AEGP_PluginID plugin_id, AEGP_WorldType type, A_long width, A_long height,
                    AEGP_WorldH* world);
  A_Err (*AEGP_Dispose)(AEGP_WorldH world);
  A_Err (*AEGP_GetType)(AEGP_WorldH world, AEGP_WorldType* type);
  A_Err (*AEGP_GetSize)(AEGP_WorldH world, A_long* width, A_long* height);
  A_Err (*AEGP_GetRowBytes)(AEGP_WorldH world, A_u_long* row_bytes);
  A_Err (*AEGP_GetBaseAddr8)(AEGP_WorldH world, PF_Pixel8** base);
  A_Err (*AEGP_GetBaseAddr16)(AEGP_WorldH world, PF_Pixel16** base);
  A_Err (*AEGP_GetBaseAddr32)(AEGP_WorldH world, PF_PixelFloat** base);
  A_Err (*AEGP_FillOutPFEffectWorld)(AEGP_WorldH world, PF_EffectWorld* effect_world);
  A_Err (*AEGP_FastBlur)(double radius, PF_ModeFlags mode, PF_Quality quality, AEGP_WorldH world);
};
