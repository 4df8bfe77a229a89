#pragma once
// "PF Param Utils Suite" version 3: sends a parameter's changed interface
// (enabled, collapsed, ...) to the host's panels outside parameter set-up,
// and gives tokens of a parameter's state that tell whether it changed.
#include "sdk/pf_basic.h"
#include "sdk/pf_params.h"

constexpr const char* kPFParamUtilsSuite = "PF Param Utils Suite";
constexpr std::int32_t kPFParamUtilsSuiteVersion3 = 3;

// A token of a parameter's state, to be compared by the host only. Chosen
// size.
struct PF_State {
  A_u_long reserved[4];
};

struct PF_ParamUtilsSuite3 {
  // The host takes the definition's interface flags and flags.
  PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                             const PF_ParamDef* param);
  PF_Err (*PF_GetCurrentState)(PF_ProgPtr effect_ref, PF_ParamIndex param_index, PF_State* state);
  PF_Err (*PF_AreStatesIdentical)(PF_ProgPtr effect_ref, const PF_State* state1,
                                  const PF_State* state2, A_Boolean* identical);
};
