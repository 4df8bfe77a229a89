#pragma once
// The parameter layout of the deliverable being built. Code that reads a
// parameter names it through EffectParamIndex, never by number.
#include "plugin/deliverable/build_variant.h"
#include "plugin/deliverable/params/ondrafel_pro_param_index.h"

static_assert(kBuildVariant == BuildVariant::OndrafelPro,
              "this deliverable has no parameter layout yet");
using EffectParamIndex = OndrafelProParamIndex;
