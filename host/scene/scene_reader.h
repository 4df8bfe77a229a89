#pragma once
// Scene files: the composition around the effect and the effect's values,
// as JSON a person can write by hand. The reader checks the whole document
// against the effect's declared parameters before anything of it is used,
// and names the first bad field by its path.
#include <string>
#include <vector>

#include "host/effect/param_registry.h"
#include "host/scene/json_fields.h"
#include "host/scene/scene.h"

namespace fxhost {

inline constexpr const char* kSceneFormat = "fxhost-scene";
inline constexpr int kSceneVersion = 1;

// `effect_names`: the names a scene may give the effect (its name and match
// name); `folder`: where relative image paths start. Throws SceneError.
Scene read_scene(const Json& document, const ParamRegistry& params,
                 const std::vector<std::string>& effect_names, const std::string& folder);

// The index of the parameter a scene names by disk id or by its name when
// no other parameter has it; a SceneError at `path` otherwise.
PF_ParamIndex find_scene_param(const ParamRegistry& params, const std::string& key,
                               const std::string& path);

}  // namespace fxhost
