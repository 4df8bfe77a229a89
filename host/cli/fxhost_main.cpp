// fxhost: runs a deliverable the way the host application would.
#include <poll.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/cli/commands.h"
#include "host/cli/files.h"
#include "host/cli/interruption.h"
#include "host/cli/process_end.h"
#include "host/cli/render_options.h"
#include "host/cli/visible_text.h"
#include "host/cli/window_commands.h"
#include "host/core/failure_text.h"
#include "host/core/system_error_text.h"

namespace {
// 0 when what was printed reached standard output, else why not: with
// SIGPIPE ignored, a reader that went away shows only here.
int standard_output_error() {
  // errno is cleared so that a value left by earlier calls is not taken as the reason this flush
  // failed.
  errno = 0;
  // ferror also catches a write that failed earlier, while printing, even when this flush itself
  // succeeds.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  if (errno != 0) return errno;
  // The failed write's own errno is gone; a pipe no one reads any more
  // still says so.
  pollfd out{STDOUT_FILENO, 0, 0};
  // A zero timeout makes the poll only look; on a pipe's write end, POLLERR is set once its reader
  // has gone.
  if (::poll(&out, 1, 0) == 1 && (out.revents & POLLERR)) return EPIPE;
  return EIO;
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"fxhost: runs an effect plug-in the way the host application does"};
  // Exactly one command must be given; without one the parse fails, and usage is printed with
  // status 2.
  app.require_subcommand(1);
  // Options a command does not know are passed up to the main app, so --verbose may also come
  // after the command name.
  app.fallthrough();
  bool verbose = false;
  app.add_flag("--verbose", verbose,
               "show the plug-in's debug output (sets TOLVEK_VERBOSE=1 before loading it)");

  std::string plugin, write_file, read_file, save_file;
  bool as_json = false;
  // Every plug-in command shares the one plugin variable, since only one command runs in each
  // process.
  auto plugin_argument = [&plugin](CLI::App* command) {
    command->add_option("PLUGIN", plugin, "the effect's shared library")
        ->type_name("FILE")
        ->required();
  };

  CLI::App* info = app.add_subcommand(
      "info", "the plug-in resource, the about text, GL, global set-up and the preference");
  plugin_argument(info);

  CLI::App* params = app.add_subcommand("params", "the parameters the effect declares");
  plugin_argument(params);
  params->add_flag("--json", as_json,
                   "one JSON document: {\"params\": [...], \"custom_ui\": {...}}");

  CLI::App* grid = app.add_subcommand("grid", "the effect's grid in its stored form");
  plugin_argument(grid);
  CLI::Option_group* grid_mode = grid->add_option_group("mode");
  CLI::Option* grid_write =
      grid_mode->add_option("--write", write_file, "write the default grid, flattened, to FILE")
          ->type_name("FILE");
  grid_mode
      ->add_option("--read", read_file,
                   "show a flattened grid as the effect reads it (a regular file of " +
                       fxhost::cli::limit_text(fxhost::cli::kGridFileLimit) + ")")
      ->type_name("FILE");
  // The group makes --write and --read exclusive, and one of them required.
  grid_mode->require_option(1);
  bool force = false;
  // --force is accepted only with --write, since a read replaces no file.
  grid->add_flag("--force", force, fxhost::cli::kForceHelp)->needs(grid_write);

  CLI::App* scene = app.add_subcommand(
      "scene", "a scene: the composition around the effect and the effect's values");
  plugin_argument(scene);
  std::string scene_file;
  scene->add_option("SCENE", scene_file, fxhost::cli::scene_file_help())
      ->type_name("FILE")
      ->required();
  CLI::Option_group* scene_mode = scene->add_option_group("mode");
  CLI::Option* scene_check =
      scene_mode->add_flag("--check", "check the scene, load it and show what the host holds");
  CLI::Option* scene_save =
      scene_mode->add_option("--save", save_file, "save the scene after the changes to FILE")
          ->type_name("FILE");
  scene_mode->require_option(1);
  A_long frame = 0;
  std::vector<std::string> changes;
  scene->add_option("--frame", frame, "the frame the changes are made at (default 0)")
      ->type_name("N")
      ->check(fxhost::cli::frame_number_problem);
  // --set, like --force below, needs --save, so a --check run cannot be given changes it would
  // ignore.
  scene
      ->add_option("--set", changes,
                   "set a parameter (disk id or unique name) to a value in the scene's units, "
                   "as a user would; may be repeated")
      ->type_name("KEY=VALUE")
      ->needs(scene_save);
  scene->add_flag("--force", force, fxhost::cli::kForceHelp)->needs(scene_save);

  // The window and render commands add their own subcommands and options to the same app, before
  // it parses.
  fxhost::cli::WindowCommandLine window_commands(app);
  fxhost::cli::RenderOptions render_options;
  CLI::App* render = fxhost::cli::add_render_command(app, render_options);

  try {
    app.parse(argc, argv);
    // Render options are checked only when render was chosen, inside the same handler as the
    // parse.
    if (render->parsed()) fxhost::cli::check_render_options(render_options);
  } catch (const CLI::ParseError& e) {
    // Help asked for is an answer; anything else is misuse.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    // The message passes through visible_text and is followed by the full help; status 2 keeps
    // misuse apart from the 1 of a failed run.
    std::cerr << "fxhost: " << fxhost::cli::visible_text(e.what()) << "\n\n" << app.help();
    return 2;
  }

  // Before the plug-in is loaded: it reads the variable when it starts.
  if (verbose) setenv("TOLVEK_VERBOSE", "1", 1);
  int status = 1;
  try {
    // Inside the try, so a failure to set up interruption handling is reported like any command
    // failure.
    fxhost::cli::end_cleanly_on_interruption();
    // The window commands and render are tested first, as those objects know their own
    // subcommands; the final branch is scene, the only command left once the others are ruled out.
    if (window_commands.parsed())
      status = window_commands.run();
    else if (render->parsed())
      status = fxhost::cli::render(render_options);
    else if (info->parsed())
      status = fxhost::cli::info(plugin);
    else if (params->parsed())
      status = fxhost::cli::params(plugin, as_json);
    else if (grid->parsed())
      status = grid_write->count() ? fxhost::cli::grid_write(plugin, write_file, force)
                                   : fxhost::cli::grid_read(plugin, read_file);
    else
      status = scene_check->count()
                   ? fxhost::cli::scene_check(plugin, scene_file)
                   : fxhost::cli::scene_edit(plugin, scene_file, frame, changes, save_file, force);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fxhost: %s\n",
                 fxhost::cli::visible_text(fxhost::failure_text(e)).c_str());
    status = 1;
  }
  // Checked after every command, failed or not, so output lost to a closed pipe or a full disk
  // turns a success into status 1.
  if (const int error = standard_output_error(); error != 0) {
    std::fprintf(stderr, "fxhost: standard output: %s\n", fxhost::system_error_text(error).c_str());
    status = 1;
  }
  // Not held by the exit handlers of the plug-in's libraries.
  fxhost::cli::end_past_lower_priority_threads(status);
  return status;
}
