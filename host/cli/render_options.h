#pragma once
// The command line of `fxhost render`.
#include <CLI/CLI.hpp>

#include "host/cli/commands.h"

namespace fxhost::cli {

// Adds the subcommand, filling `options` as it parses.
CLI::App* add_render_command(CLI::App& app, RenderOptions& options);
// What the parser cannot see in one option; throws CLI::ValidationError.
void check_render_options(const RenderOptions& options);

}  // namespace fxhost::cli
