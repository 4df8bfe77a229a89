#include "host/scene/scene_text.h"

#include <set>
#include <vector>

#include "host/scene/scene_error.h"

namespace fxhost {

namespace {
using nlohmann::json;

// Where the parser is, to name a duplicate by its path.
struct Level {
  explicit Level(bool is_array) : array(is_array) {}
  bool array;
  std::size_t index = 0;
  std::string key;
  std::set<std::string> keys;
};

std::string path_of(const std::vector<Level>& levels) {
  std::string path;
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
    const Level& level = levels[i];
    if (level.array)
      path += "[" + std::to_string(level.index) + "]";
    else
      path += (path.empty() ? "" : ".") + level.key;
  }
  return path;
}

// A finished value inside an array moves the array on.
void count_element(std::vector<Level>& levels) {
  if (!levels.empty() && levels.back().array) ++levels.back().index;
}
}  // namespace

json parse_scene_text(const std::string& text) {
  std::vector<Level> levels;
  auto callback = [&levels](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        levels.emplace_back(false);
        break;
      case json::parse_event_t::array_start:
        levels.emplace_back(true);
        break;
      case json::parse_event_t::key: {
        Level& level = levels.back();
        level.key = parsed.get<std::string>();
        if (!level.keys.insert(level.key).second) {
          std::string path = path_of(levels);
          path += (path.empty() ? "" : ".") + level.key;
          throw SceneError(path, "given twice");
        }
        break;
      }
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        levels.pop_back();
        count_element(levels);
        break;
      case json::parse_event_t::value:
        count_element(levels);
        break;
    }
    return true;
  };
  try {
    return json::parse(text, callback);
  } catch (const json::parse_error& e) {
    const std::string what = e.what();
    if (what.find("; expected end of input") != std::string::npos)
      throw SceneError("", "text after the document at byte " + std::to_string(e.byte));
    // nlohmann's text, without its own prefix.
    const std::size_t at = what.find("syntax error");
    throw SceneError("",
                     "not a JSON document: " + (at == std::string::npos ? what : what.substr(at)));
  }
}

}  // namespace fxhost
