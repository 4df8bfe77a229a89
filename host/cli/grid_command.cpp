#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/cli/commands.h"
#include "host/effect/flat_grid.h"
#include "host/host.h"
#include "host/core/host_error.h"

namespace fxhost::cli {

namespace {
// The index of the effect's grid: its arbitrary-data parameter.
int grid_param_index(Host& host) {
  const CallResult setup = host.setup_params();
  if (setup.err != PF_Err_NONE)
    throw HostError("parameter set-up failed (" + std::to_string(setup.err) + "): " + setup.message);
  for (std::size_t i = 0; i < host.params().size(); ++i)
    if (host.params().at(i).def().param_type == PF_Param_ARBITRARY_DATA) return static_cast<int>(i);
  throw HostError("the effect has no arbitrary-data parameter");
}
}  // namespace

int grid(const Args& args) {
  if (args.size() != 3 || (args[1] != "--write" && args[1] != "--read"))
    throw HostError("usage: fxhost grid PLUGIN --write FILE | --read FILE");
  Host host(args[0]);
  const int index = grid_param_index(host);
  PluginArbitraryData& arb = host.arbitrary();

  if (args[1] == "--write") {
    PF_Handle made = arb.make_new(index);
    const std::vector<std::uint8_t> bytes = arb.flatten(index, made);
    arb.dispose(index, made);
    std::ofstream file(args[2], std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw HostError("cannot write " + args[2]);
    std::printf("wrote %zu bytes to %s\n", bytes.size(), args[2].c_str());
    return 0;
  }

  std::ifstream file(args[2], std::ios::binary);
  if (!file) throw HostError("cannot read " + args[2]);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string message;
  PF_Handle made = arb.unflatten(index, bytes, message);
  std::printf("result: %d\n", arb.last_result());
  if (!arb.last_message().empty()) std::printf("message: %s\n", arb.last_message().c_str());
  if (made) {
    // The host cannot look into the value: the effect flattens it again.
    const auto grid = read_flat_grid(arb.flatten(index, made));
    arb.dispose(index, made);
    if (!grid) throw HostError("the effect's grid could not be read back");
    std::printf("columns: %d\nrows: %d\n", grid->columns, grid->rows);
    std::fputs(describe_flat_grid(*grid).c_str(), stdout);
  }
  return 0;
}

}  // namespace fxhost::cli
