#pragma once
// Short names for the parameter flags the declarations combine.
#include "sdk/pf_params.h"

namespace tolvek::param_flags {
constexpr A_long kCannotTimeVary = PF_ParamFlag_CANNOT_TIME_VARY;
constexpr A_long kCannotInterp = PF_ParamFlag_CANNOT_INTERP;
constexpr A_long kCollapsed = PF_ParamFlag_COLLAPSE_TWIRLY;
constexpr A_long kSupervise = PF_ParamFlag_SUPERVISE;
constexpr A_long kUseValueForOldProjects = PF_ParamFlag_USE_VALUE_FOR_OLD_PROJECTS;
constexpr A_long kNotAnInput = PF_ParamFlag_EXCLUDE_FROM_HAVE_INPUTS_CHANGED;
}  // namespace tolvek::param_flags
