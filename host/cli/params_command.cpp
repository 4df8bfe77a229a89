/*
 * Runs the effect's parameter set-up and prints its parameters, as a table or as JSON with
 * "params" and "custom_ui" entries; a failed set-up exits 1 before anything is printed.
 */
#include <cstdio>
#include <iostream>

#include "host/cli/commands.h"
#include "host/cli/files.h"
#include "host/core/failure_text.h"
#include "host/effect/param_printer.h"
#include "host/host.h"

namespace fxhost::cli {

int params(const std::string& plugin, bool as_json) {
  check_file_names({{"PLUGIN", plugin}});
  Host host(plugin);
  const CallResult setup = host.setup_params();
  if (setup.err != PF_Err_NONE) {
    std::fprintf(stderr, "fxhost: %s: parameter set-up failed (%s): %s\n", plugin.c_str(),
                 result_code_text(setup.err).c_str(), setup.message.c_str());
    return 1;
  }
  if (as_json) {
    const nlohmann::ordered_json document = {{"params", params_to_json(host.params())},
                                             {"custom_ui", custom_ui_to_json(host.params())}};
    std::cout << document.dump(2) << '\n';
  } else {
    print_param_table(std::cout, host.params());
  }
  // Output already printed still ends in status 1 if the host recorded a broken rule.
  return host.log().violations().empty() ? 0 : 1;
}

}  // namespace fxhost::cli
