#include <cstdio>
#include <fstream>
#include <iostream>

#include "host/cli/commands.h"
#include "host/host.h"
#include "host/core/host_error.h"
#include "host/effect/project_file.h"

namespace fxhost::cli {

int project(const Args& args) {
  if (args.size() != 3 || (args[1] != "--save" && args[1] != "--load"))
    throw HostError("usage: fxhost project PLUGIN --save FILE | --load FILE");
  Host host(args[0]);
  const CallResult setup = host.setup_params();
  if (setup.err != PF_Err_NONE)
    throw HostError("parameter set-up failed (" + std::to_string(setup.err) + "): " + setup.message);
  auto instance = host.make_instance();
  const std::string match_name = host.library().resource().match_name;

  if (args[1] == "--save") {
    std::ofstream file(args[2]);
    file << save_project(*instance, host.arbitrary(), match_name).dump(2) << '\n';
    if (!file) throw HostError("cannot write " + args[2]);
    std::printf("wrote a project of a new instance to %s\n", args[2].c_str());
    return 0;
  }

  std::ifstream file(args[2]);
  if (!file) throw HostError("cannot read " + args[2]);
  nlohmann::json document;
  try {
    file >> document;
  } catch (const nlohmann::json::exception& e) {
    throw HostError(args[2] + ": not a JSON document: " + e.what());
  }
  std::vector<std::string> notes;
  load_project(document, *instance, host.arbitrary(), notes);
  for (const std::string& note : notes) std::fprintf(stderr, "fxhost: %s\n", note.c_str());
  // The project as the host now holds it.
  std::cout << save_project(*instance, host.arbitrary(), match_name).dump(2) << '\n';
  return 0;
}

}  // namespace fxhost::cli
