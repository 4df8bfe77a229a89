#pragma once
// A scene as the host and the effect hold it: the composition with its
// layers and expressions, and the effect's values, grid (as the effect
// flattens it) and expressions. Parameters at their default value are left
// out; keyframes are kept as keyframes.
#include <string>

#include <nlohmann/json.hpp>

#include "host/composition/applied_effect.h"
#include "host/composition/composition_host.h"
#include "host/effect/arbitrary_data.h"

namespace fxhost {

// `image_folder` is where the images' relative paths start now, `scene_folder`
// the folder of the file being written, which new relative paths start from.
nlohmann::ordered_json write_scene(CompositionHost& composition, AppliedEffect& effect,
                                   ArbitraryData& arbitrary, const std::string& effect_name,
                                   const std::string& image_folder,
                                   const std::string& scene_folder);

}  // namespace fxhost
