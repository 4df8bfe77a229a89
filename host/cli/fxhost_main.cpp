// fxhost: runs a deliverable the way the host application would.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "host/cli/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"fxhost: runs an effect plug-in the way the host application does"};
  app.require_subcommand(1);
  app.fallthrough();
  bool verbose = false;
  app.add_flag("--verbose", verbose,
               "show the plug-in's debug output (sets TOLVEK_VERBOSE=1 before loading it)");

  std::string plugin, file, write_file, read_file, save_file, load_file;
  bool as_json = false;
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
  grid_mode->add_option("--read", read_file, "show a flattened grid as the effect reads it")
      ->type_name("FILE");
  grid_mode->require_option(1);

  CLI::App* project = app.add_subcommand("project", "projects of an effect instance");
  plugin_argument(project);
  CLI::Option_group* project_mode = project->add_option_group("mode");
  CLI::Option* project_save =
      project_mode->add_option("--save", save_file, "write a project of a new instance to FILE")
          ->type_name("FILE");
  project_mode->add_option("--load", load_file, "load FILE and show the project the host holds")
      ->type_name("FILE");
  project_mode->require_option(1);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help asked for is an answer; anything else is misuse.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    std::cerr << "fxhost: " << e.what() << "\n\n" << app.help();
    return 2;
  }

  // Before the plug-in is loaded: it reads the variable when it starts.
  if (verbose) setenv("TOLVEK_VERBOSE", "1", 1);
  try {
    if (info->parsed()) return fxhost::cli::info(plugin);
    if (params->parsed()) return fxhost::cli::params(plugin, as_json);
    if (grid->parsed())
      return grid_write->count() ? fxhost::cli::grid_write(plugin, write_file)
                                 : fxhost::cli::grid_read(plugin, read_file);
    return project_save->count() ? fxhost::cli::project_save(plugin, save_file)
                                 : fxhost::cli::project_load(plugin, load_file);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fxhost: %s\n", e.what());
    return 1;
  }
}
