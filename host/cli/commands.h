#pragma once
// The fxhost commands; each returns the process exit status (0, or 1 when the
// effect or the host failed) and throws HostError for a file it cannot use.
#include <optional>
#include <string>
#include <vector>

#include "host/cli/frame_list.h"
#include "sdk/pf_basic.h"

namespace fxhost::cli {

int info(const std::string& plugin);
int params(const std::string& plugin, bool as_json);
// `force`: replace a read-only output file.
int grid_write(const std::string& plugin, const std::string& file, bool force);
int grid_read(const std::string& plugin, const std::string& file);
// Checks a scene and loads it through sequence set-up, printing what the
// host then holds.
int scene_check(const std::string& plugin, const std::string& scene);
// Loads a scene, applies each KEY=VALUE change as a user would at `frame`,
// and saves the scene the host and the effect then hold.
int scene_edit(const std::string& plugin, const std::string& scene, A_long frame,
               const std::vector<std::string>& changes, const std::string& out, bool force);

struct RenderOptions {
  std::string plugin, scene, out;  // `out` may hold '#' for the frame number
  FrameRange frames;
  std::optional<int> depth;       // the scene's when empty
  std::optional<PF_Rect> region;  // the whole output when empty
  bool force = false;             // replace read-only output files
};
// Renders the effect layer's output at each frame into its own image file;
// a frame that fails is reported and the others are still written.
int render(const RenderOptions& options);

}  // namespace fxhost::cli
