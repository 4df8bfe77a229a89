#pragma once
// The parameter layout of the deliverable being built. Code that reads a
// parameter names it through EffectParamIndex, never by number, so the same
// code reads the right parameter in either deliverable.
#include <type_traits>

#include "plugin/deliverable/build_variant.h"
#include "plugin/deliverable/params/kalivrant_param_index.h"
#include "plugin/deliverable/params/ondrafel_pro_param_index.h"

using EffectParamIndex = std::conditional_t<kBuildVariant == BuildVariant::Kalivrant,
                                            KalivrantParamIndex, OndrafelProParamIndex>;
