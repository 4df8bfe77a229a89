#pragma once
// A scene file's text as one JSON document. Beyond JSON's own grammar the
// host refuses what would otherwise be lost without a word: a name given
// twice in one object, and anything after the document.
#include <string>

#include <nlohmann/json.hpp>

namespace fxhost {

// Throws SceneError.
nlohmann::json parse_scene_text(const std::string& text);

}  // namespace fxhost
