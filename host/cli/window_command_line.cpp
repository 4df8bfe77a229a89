/*
 * Declares the overlay and drag subcommands on a CLI11 app and turns the parsed values into a call
 * to overlay or drag. Both subcommands share PLUGIN, SCENE, --frame and --zoom, bound to the same
 * members. Option checks refuse malformed points, zooms and non-PNG names during parsing, so run
 * converts the text without checking it again. A drag gesture is either --from and --to with
 * --steps, or a --path of two or more points. An option group and needs/excludes links require
 * exactly one of the two forms.
 */
#include <cctype>
#include <cstdlib>
#include <regex>

#include "host/cli/files.h"
#include "host/cli/frame_list.h"
#include "host/cli/window_commands.h"
#include "host/drawing/canvas.h"
#include "host/window/window_events.h"

namespace fxhost::cli {

namespace {

// Two integers of up to six digits, each with an optional minus sign, joined by a comma with no
// spaces; regex_match needs the whole text to match.
const std::regex kPoint(R"((-?\d{1,6}),(-?\d{1,6}))");

PF_Point point_of(const std::string& text) {
  std::smatch m;
  std::regex_match(text, m, kPoint);
  // Converts text the point validator accepted: "12,-3" gives h 12 and v -3; six digits always fit
  // an int.
  return {std::stoi(m[1]), std::stoi(m[2])};
}

// A zoom that makes a window of some size: above 0, and at most the
// largest window's side, which a composition of one pixel fills.
std::string zoom_problem(const std::string& text) {
  char* end = nullptr;
  // strtod must use up the whole text: "2" and "0.5" pass, while "2x", "" and "0" do not.
  const double zoom = std::strtod(text.c_str(), &end);
  const bool number = !text.empty() && end == text.c_str() + text.size();
  if (number && zoom > 0 && zoom <= kMaxCanvasSide) return {};
  return "expected a number above 0 and at most " + std::to_string(kMaxCanvasSide) + ", not " +
         text;
}

// The window's picture is PNG; a name of another format would claim what
// the file is not. An empty name is refused with the other files, as a file.
std::string png_name_problem(const std::string& name) {
  if (name.empty()) return {};
  // The ending is lowercased so "shot.PNG" passes; a name shorter than four characters has no
  // ending and is refused.
  std::string ending = name.size() >= 4 ? name.substr(name.size() - 4) : "";
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".png" ? "" : "the window is written as PNG: name the file .png, not " + name;
}

void add_window_options(CLI::App* command, std::string& plugin, std::string& scene, A_long& frame,
                        double& zoom) {
  command->add_option("PLUGIN", plugin, "the effect's shared library")
      ->type_name("FILE")
      ->required();
  command->add_option("SCENE", scene, scene_file_help())->type_name("FILE")->required();
  command->add_option("--frame", frame, "the frame shown (default 0)")
      ->type_name("N")
      ->check(frame_number_problem);
  command
      ->add_option("--zoom", zoom,
                   "window pixels per composition pixel, above 0 and at most 32767 (default 1); "
                   "the window shows the whole composition")
      ->type_name("Z")
      ->check(zoom_problem);
}

}  // namespace

WindowCommandLine::WindowCommandLine(CLI::App& app) {
  overlay_ = app.add_subcommand(
      "overlay",
      "draw the composition window: the effect's overlay (grid, points, handles) over the frame");
  // Both subcommands bind to the same members; run reads only those of the subcommand that was
  // parsed.
  add_window_options(overlay_, plugin_, scene_, frame_, zoom_);
  overlay_->add_option("-o,--output", out_, "the picture to write (PNG)")
      ->type_name("OUT.png")
      ->required()
      ->check(png_name_problem);
  overlay_->add_flag("--force", force_, kForceHelp);

  drag_ = app.add_subcommand(
      "drag",
      "play one gesture on the composition window (click, drags, mouse-up) and save the edited "
      "scene");
  add_window_options(drag_, plugin_, scene_, frame_, zoom_);
  // One validator serves --from, --to and each --path point.
  const CLI::Validator point(
      [](std::string& text) {
        return std::regex_match(text, kPoint) ? std::string()
                                              : "expected x,y in whole window pixels, not " + text;
      },
      "");
  // A straight line, or a path of any shape (a lasso): one of the two.
  CLI::Option_group* way = drag_->add_option_group(
      "gesture", "the way the mouse goes: --from to --to in --steps, or --path");
  CLI::Option* from =
      way->add_option("--from", from_, "where the mouse is pressed, in window pixels")
          ->type_name("x,y")
          ->check(point);
  CLI::Option* path =
      way->add_option("--path", path_,
                      "the mouse's way point by point instead: pressed at the first, one drag "
                      "event at each of the others, let go at the last")
          ->type_name("x,y")
          ->expected(2, CLI::detail::expected_max_vector_size)
          ->check(point);
  // Exactly one of --from and --path must appear.
  way->require_option(1);
  CLI::Option* to = drag_->add_option("--to", to_, "where it is let go")
                        ->type_name("x,y")
                        ->check(point)
                        ->needs(from)
                        ->excludes(path);
  // --from and --to need each other and neither goes with --path; --steps below is likewise for
  // the straight form only.
  from->needs(to)->excludes(path);
  drag_->add_flag("--shift", shift_, "hold Shift throughout");
  drag_->add_flag("--ctrl", ctrl_, "hold Ctrl throughout");
  drag_->add_flag("--alt", alt_, "hold Alt throughout");
  drag_
      ->add_option("--steps", steps_,
                   "drag events on the way from --from to --to, the last one the mouse-up "
                   "(default 5)")
      ->type_name("K")
      ->check(CLI::Range(1, 10000))
      ->excludes(path);
  drag_->add_option("-o,--output", out_, "the scene to write")->type_name("OUT_SCENE")->required();
  drag_->add_flag("--force", force_, kForceHelp);
}

int WindowCommandLine::run() const {
  // Any run that is not overlay is treated as drag.
  if (overlay_->parsed()) return overlay(plugin_, scene_, frame_, zoom_, out_, force_);
  // The flags combine bitwise: --shift --alt gives PF_Mod_SHIFT_KEY | PF_Mod_OPT_ALT_KEY.
  const PF_Modifiers keys = (shift_ ? PF_Mod_SHIFT_KEY : 0) | (ctrl_ ? PF_Mod_CMD_CTRL_KEY : 0) |
                            (alt_ ? PF_Mod_OPT_ALT_KEY : 0);
  std::vector<PF_Point> way;
  // An empty path_ means the straight form was given, so the way is built from --from, --to and
  // steps_.
  if (path_.empty())
    way = straight_path(point_of(from_), point_of(to_), steps_);
  else
    for (const std::string& p : path_) way.push_back(point_of(p));
  return drag(plugin_, scene_, frame_, zoom_, way, keys, out_, force_);
}

}  // namespace fxhost::cli
