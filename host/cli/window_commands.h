#pragma once
// fxhost overlay and fxhost drag: the effect's custom interface on the
// composition window, as a user sees it and edits through it.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "sdk/pf_event.h"

namespace fxhost::cli {

// Draws the composition window at `zoom` (its overlay over the frame) into
// the PNG file `out`.
int overlay(const std::string& plugin, const std::string& scene, A_long frame, double zoom,
            const std::string& out, bool force);
// Plays one gesture on the composition window at `zoom` along `path` in
// window pixels (pressed at its first point, let go at its last), and saves
// the scene then held to `out`.
int drag(const std::string& plugin, const std::string& scene, A_long frame, double zoom,
         const std::vector<PF_Point>& path, PF_Modifiers modifiers, const std::string& out,
         bool force);

// Both commands on fxhost's command line.
class WindowCommandLine {
 public:
  explicit WindowCommandLine(CLI::App& app);
  bool parsed() const { return overlay_->parsed() || drag_->parsed(); }
  int run() const;

 private:
  CLI::App* overlay_;
  CLI::App* drag_;
  std::string plugin_, scene_, out_, from_, to_;
  std::vector<std::string> path_;
  A_long frame_ = 0;
  double zoom_ = 1;
  int steps_ = 5;
  bool shift_ = false, ctrl_ = false, alt_ = false, force_ = false;
};

}  // namespace fxhost::cli
