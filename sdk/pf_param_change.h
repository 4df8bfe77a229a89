#pragma once
// The extra record of the user-changed-parameter command: which parameter
// the user changed. The parameter-interface update command carries no extra
// record: the effect reads the parameters it is given and sends each control
// it changes through the Param Utils suite.
#include "sdk/pf_params.h"

struct PF_UserChangedParamExtra {
  PF_ParamIndex param_index;
};
