#pragma once
// The composition geometry the editor maps window points by, refreshed before
// every editor event and every frame.
#include "scene/effect_sequence_data.h"
#include "sdk/pf_effect.h"

// The composition's size; the first time, before any frame, the render and
// layer sizes too, so that grid units never scale by 0.
void update_ui_camera(const PF_InData* in_data, EffectSequenceData& record);
