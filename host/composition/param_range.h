#pragma once
// A value an effect writes into its parameter array, as the host keeps it:
// within the range the parameter was declared with.
#include <optional>

#include "sdk/pf_params.h"

namespace fxhost {

// `written`'s value clamped to `declared`'s valid range (the range the effect
// registered, whatever it wrote into the definition it was handed); a popup
// to its choices, a checkbox to on or off. Nothing for a number that is
// none, which the host refuses. Types without a range pass as written.
std::optional<PF_ParamDefUnion> within_declared_range(const PF_ParamDef& declared,
                                                      const PF_ParamDefUnion& written);

}  // namespace fxhost
