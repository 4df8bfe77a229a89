#pragma once
// An effect parameter's value in a scene: numbers in the units the user sees
// (16.16 values and angles as decimals, colours as 0-255 channels red,
// green, blue, alpha; a point as [x, y]; a checkbox as true or false).
#include <string>

#include "host/scene/json_fields.h"
#include "sdk/pf_params.h"

namespace fxhost {

// Whether the parameter holds a value a scene stores.
bool has_scene_value(PF_ParamType type);
// The value within the parameter's valid range, or a SceneError at `path`.
PF_ParamDefUnion param_from_json(const PF_ParamDef& def, const Json& v, const std::string& path);
Json param_to_json(const PF_ParamDef& def, const PF_ParamDefUnion& u);

}  // namespace fxhost
