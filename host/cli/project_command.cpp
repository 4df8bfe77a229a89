/*
 * Saves the project of a freshly set-up effect instance to a file, or loads a project file into a
 * fresh instance and prints the project as the host then holds it. Both paths get their instance
 * from new_instance, which throws HostError when parameter set-up fails. Parse and load errors are
 * rethrown as HostError prefixed with the file name; notes from the load go to standard error, the
 * resulting project to standard output.
 */
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/cli/commands.h"
#include "host/cli/files.h"
#include "host/cli/visible_text.h"
#include "host/core/host_error.h"
#include "host/effect/project_file.h"
#include "host/host.h"

namespace fxhost::cli {

namespace {
// A new instance of the effect after its parameter set-up.
std::unique_ptr<EffectInstance> new_instance(Host& host) {
  const CallResult setup = host.setup_params();
  if (setup.err != PF_Err_NONE)
    throw HostError("parameter set-up failed (" + std::to_string(setup.err) +
                    "): " + setup.message);
  return host.make_instance();
}
}  // namespace

int project_save(const std::string& plugin, const std::string& file) {
  Host host(plugin);
  auto instance = new_instance(host);
  const std::string match_name = host.library().resource().match_name;
  write_output_file(file, save_project(*instance, host.arbitrary(), match_name).dump(2) + '\n');
  std::printf("wrote a project of a new instance to %s\n", file.c_str());
  return 0;
}

int project_load(const std::string& plugin, const std::string& file) {
  // The file is read and parsed before the plug-in is loaded, so a malformed file fails without
  // loading the library.
  const std::vector<std::uint8_t> bytes = read_input_file(file);
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(bytes.begin(), bytes.end());
  } catch (const nlohmann::json::exception& e) {
    throw HostError(file + ": not a JSON document: " + e.what());
  }
  Host host(plugin);
  auto instance = new_instance(host);
  std::vector<std::string> notes;
  try {
    load_project(document, *instance, host.arbitrary(), notes);
  } catch (const std::exception& e) {
    throw HostError(file + ": " + e.what());
  }
  for (const std::string& note : notes)
    std::fprintf(stderr, "fxhost: %s\n", visible_text(note).c_str());
  // The project as the host now holds it.
  const std::string match_name = host.library().resource().match_name;
  std::cout << save_project(*instance, host.arbitrary(), match_name).dump(2) << '\n';
  return 0;
}

}  // namespace fxhost::cli
