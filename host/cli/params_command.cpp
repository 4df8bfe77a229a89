#include <cstdio>
#include <iostream>

#include "host/cli/commands.h"
#include "host/host.h"
#include "host/core/host_error.h"
#include "host/effect/param_printer.h"

namespace fxhost::cli {

int params(const Args& args) {
  const bool as_json = args.size() == 2 && args[1] == "--json";
  if (args.size() != 1 && !as_json) throw HostError("usage: fxhost params PLUGIN [--json]");
  Host host(args[0]);
  const CallResult setup = host.setup_params();
  if (setup.err != PF_Err_NONE) {
    std::fprintf(stderr, "fxhost: parameter set-up failed (%d): %s\n", setup.err, setup.message.c_str());
    return 1;
  }
  if (as_json) {
    std::cout << params_to_json(host.params()).dump(2) << '\n';
    std::cout << custom_ui_to_json(host.params()).dump(2) << '\n';
  } else {
    print_param_table(std::cout, host.params());
  }
  return host.log().violations().empty() ? 0 : 1;
}

}  // namespace fxhost::cli
