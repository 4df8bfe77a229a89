#pragma once
// An effect parameter's value as an expression sees it (numbers in user
// units, colours 0 to 1) and back.
#include <optional>

#include "host/composition/animated.h"
#include "sdk/pf_params.h"

namespace fxhost {

// Nothing for a parameter whose value no expression can compute (layers,
// arbitrary data, groups, buttons).
std::optional<Values> expression_value_of(const PF_ParamDef& def);
// The value an expression computed, within the parameter's valid range, as
// the host's controls hold it; `values` has the dimension the parameter's
// own value has.
PF_ParamDefUnion param_value_from(const PF_ParamDef& def, const Values& values);

}  // namespace fxhost
