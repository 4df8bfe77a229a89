#pragma once
// The layer size that control-point parameters are scaled by. The record
// learns it at the first frame or editor event; a parameter change can come
// before either, and a size of 0 would turn every written coordinate into 0
// and every typed one into a division by zero.
#include <cstdint>

#include "scene/effect_sequence_data.h"
#include "sdk/pf_effect.h"
#include "surface/size2d.h"

namespace tolvek {

// The record's size once known; before that the input layer's size as the
// host reports it with the command (full-resolution pixels), failing that
// the composition's. Never 0: a host that reports no size anywhere fails
// the command with 512 (or the composition query's error) instead.
TSize2D<std::int32_t> get_control_point_layer_size(const PF_InData* in_data,
                                                   const PF_ParamDef* input_layer,
                                                   const EffectSequenceData& record);

}  // namespace tolvek
