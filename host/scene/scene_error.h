#pragma once
#include <stdexcept>
#include <string>

#include "host/core/cut_text.h"

namespace fxhost {

// A scene the host refuses: the first bad field by its path in the document
// ("layers[2].intensity") and what is wrong with it. The path holds the
// names of the fields on the way, which the scene's writer chose: its
// message shows the start of a long one, as it does of a long name the
// problem quotes.
class SceneError : public std::runtime_error {
 public:
  SceneError(const std::string& path, const std::string& problem)
      : std::runtime_error(path.empty() ? problem : cut_text(path) + ": " + problem),
        path_(path),
        problem_(problem) {}
  const std::string& path() const { return path_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string path_;
  std::string problem_;
};

}  // namespace fxhost
