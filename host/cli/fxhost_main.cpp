// fxhost: runs a deliverable the way the host application would.
#include <cstdio>
#include <exception>
#include <map>
#include <string>

#include "host/cli/commands.h"

namespace {
void usage() {
  std::fprintf(stderr,
               "usage: fxhost COMMAND PLUGIN [options]\n"
               "  info PLUGIN                      the plug-in resource, the about text, global set-up\n"
               "  params PLUGIN [--json]           the parameters the effect declares\n"
               "  grid PLUGIN --write FILE         the effect's default grid, flattened\n"
               "  grid PLUGIN --read FILE          a flattened grid as the effect reads it\n"
               "  project PLUGIN --save FILE       a project of a new instance\n"
               "  project PLUGIN --load FILE       a project loaded and shown as the host holds it\n");
}
}  // namespace

int main(int argc, char** argv) {
  const std::map<std::string, int (*)(const fxhost::cli::Args&)> commands = {
      {"info", fxhost::cli::info},
      {"params", fxhost::cli::params},
      {"grid", fxhost::cli::grid},
      {"project", fxhost::cli::project},
  };
  if (argc < 2) {
    usage();
    return 2;
  }
  auto it = commands.find(argv[1]);
  if (it == commands.end()) {
    std::fprintf(stderr, "fxhost: unknown command '%s'\n", argv[1]);
    usage();
    return 2;
  }
  try {
    return it->second(fxhost::cli::Args(argv + 2, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fxhost: %s\n", e.what());
    return 1;
  }
}
