#pragma once
// The parameter list as people and scripts read it: numbers in user units
// (16.16 fixed point and angles as decimals, colours as 0-255 channels).
#include <ostream>

#include <nlohmann/json.hpp>

#include "host/effect/param_registry.h"

namespace fxhost {

// One object per parameter, keys in this order: index, name, type, id, flags, ui_flags and the
// type's own fields (ranges, default, precision, display_flags, choices,
// checkbox_label, ui_width, ui_height).
nlohmann::ordered_json params_to_json(const ParamRegistry& registry);

// The custom-interface registration: events, and the parameter count at the
// time it was made; null when the effect made none.
nlohmann::ordered_json custom_ui_to_json(const ParamRegistry& registry);

// A text table of the parameters, then the custom-interface registrations.
void print_param_table(std::ostream& out, const ParamRegistry& registry);

}  // namespace fxhost
