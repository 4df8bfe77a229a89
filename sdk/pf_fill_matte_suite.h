#pragma once
// "PF Fill Matte Suite" version 2: fills a world, or a rectangle of it, with
// one colour, one call per channel depth.
#include "sdk/pf_basic.h"
#include "sdk/pf_world.h"

constexpr const char* kPFFillMatteSuite = "PF Fill Matte Suite";
constexpr std::int32_t kPFFillMatteSuiteVersion2 = 2;

struct PF_FillMatteSuite2 {
  // A null rectangle fills the whole world.
  PF_Err (*fill)(PF_ProgPtr effect_ref, const PF_Pixel8* color, const PF_Rect* rect,
                 PF_EffectWorld* world);
  PF_Err (*fill16)(PF_ProgPtr effect_ref, const PF_Pixel16* color, const PF_Rect* rect,
                   PF_EffectWorld* world);
  PF_Err (*fill_float)(PF_ProgPtr effect_ref, const PF_PixelFloat* color, const PF_Rect* rect,
                       PF_EffectWorld* world);
};
