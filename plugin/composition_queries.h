#pragma once
// Facts about the composition that holds the effect's layer, and about the
// layer, that the in-data does not carry. Each query acquires the suites it
// needs for the length of the call; a failed host call throws
// PFErrException with the host's code, a suite that cannot be had the plain
// code 516. Nothing is cached between calls.
#include <array>
#include <cstdint>

#include "sdk/aegp_basic.h"
#include "sdk/pf_effect.h"
#include "surface/size2d.h"

namespace tolvek {

// What get_effect_layer_kind tells apart.
enum EffectLayerKind : std::int32_t {
  kSolidLayer = 0,
  kPrecompLayer = 1,
  kFootageLayer = 2,
  kTextLayer = 3,
  kShapeLayer = 4,
  kLightLayer = 5,
  kCameraLayer = 6,
  kOtherLayer = 7,
};

// The composition time of the in-data's current time.
A_Time get_effect_comp_time(const PF_InData* in_data);
TSize2D<std::int32_t> get_comp_dimensions(const PF_InData* in_data);
// A pixel aspect ratio with a zero in it (or below zero) counts as square
// pixels, 1.
double get_comp_pixel_aspect(const PF_InData* in_data);
// The layer's pixel aspect, from the in-data alone.
double get_pixel_aspect(const PF_InData* in_data);
// The composition's size in render pixels: its pixel aspect relative to the
// layer's widens it, the downsample factors shrink it.
TSize2D<double> get_comp_render_size_exact(const PF_InData* in_data);
// The same, each truncated toward zero.
TSize2D<std::int32_t> get_comp_render_size(const PF_InData* in_data);
EffectLayerKind get_effect_layer_kind(const PF_InData* in_data);
// Where the layer's origin sits in the composition at the current time.
std::array<double, 3> get_effect_layer_position(const PF_InData* in_data);

}  // namespace tolvek
