#pragma once
// A scene file's text as one JSON document. Beyond JSON's own grammar the
// host refuses what would otherwise be lost without a word: a name given
// twice in one object, and anything after the document.
#include <string>

#include <nlohmann/json.hpp>

#include "host/scene/scene_error.h"

namespace fxhost {

// A number beyond a double's range, by the path of its value.
class SceneNumberOutOfRange : public SceneError {
 public:
  using SceneError::SceneError;
};

// Throws SceneError (SceneNumberOutOfRange for a number too large).
nlohmann::json parse_scene_text(const std::string& text);

}  // namespace fxhost
