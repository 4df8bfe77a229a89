#pragma once
// "PF World Transform Suite" version 1: copies one world into another, with
// plain or high-quality sampling.
#include "sdk/pf_basic.h"
#include "sdk/pf_world.h"

constexpr const char* kPFWorldTransformSuite = "PF World Transform Suite";
constexpr std::int32_t kPFWorldTransformSuiteVersion1 = 1;

struct PF_WorldTransformSuite1 {
  // A null rectangle stands for the whole world.
  PF_Err (*copy)(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst,
                 const PF_Rect* src_rect, const PF_Rect* dst_rect);
  PF_Err (*copy_hq)(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst,
                    const PF_Rect* src_rect, const PF_Rect* dst_rect);
};
