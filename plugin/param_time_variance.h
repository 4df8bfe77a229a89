#pragma once
// Whether a parameter of this effect instance is animated: keyframed or
// driven by an expression, so that its value differs between frames.
#include <cstdint>

#include "sdk/pf_effect.h"

namespace tolvek {

// Asks the host through its PF Interface, Stream and Effect suites; a host
// error is thrown as PFErrException, a missing suite as the plain code 516.
bool is_effect_param_time_varying(const PF_InData* in_data, std::int32_t plugin_id, int index);

}  // namespace tolvek
