#pragma once
// The fxhost commands; each returns the process exit status (0, or 1 when the
// effect or the host failed) and throws HostError for a file it cannot use.
#include <string>
#include <vector>

#include "sdk/pf_basic.h"

namespace fxhost::cli {

int info(const std::string& plugin);
int params(const std::string& plugin, bool as_json);
int grid_write(const std::string& plugin, const std::string& file);
int grid_read(const std::string& plugin, const std::string& file);
// Checks a scene and loads it through sequence set-up, printing what the
// host then holds.
int scene_check(const std::string& plugin, const std::string& scene);
// Loads a scene, applies each KEY=VALUE change as a user would at `frame`,
// and saves the scene the host and the effect then hold.
int scene_edit(const std::string& plugin, const std::string& scene, A_long frame,
               const std::vector<std::string>& changes, const std::string& out);

}  // namespace fxhost::cli
