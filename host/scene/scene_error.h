#pragma once
#include <stdexcept>
#include <string>

namespace fxhost {

// A scene the host refuses: the first bad field by its path in the document
// ("layers[2].intensity") and what is wrong with it.
class SceneError : public std::runtime_error {
 public:
  SceneError(const std::string& path, const std::string& problem)
      : std::runtime_error(path.empty() ? problem : path + ": " + problem),
        path_(path),
        problem_(problem) {}
  const std::string& path() const { return path_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string path_;
  std::string problem_;
};

}  // namespace fxhost
