#include <cstdio>
#include <string>
#include <vector>

#include "host/cli/commands.h"
#include "host/cli/files.h"
#include "host/cli/visible_text.h"
#include "host/core/failure_text.h"
#include "host/core/host_error.h"
#include "host/effect/flat_grid.h"
#include "host/host.h"

namespace fxhost::cli {

namespace {
// The index of the effect's grid: its arbitrary-data parameter.
int grid_param_index(Host& host) {
  const CallResult setup = host.setup_params();
  if (setup.err != PF_Err_NONE) throw HostError("parameter set-up failed" + failure_detail(setup));
  for (std::size_t i = 0; i < host.params().size(); ++i)
    if (host.params().at(i).def().param_type == PF_Param_ARBITRARY_DATA) return static_cast<int>(i);
  throw HostError("the effect has no arbitrary-data parameter");
}
}  // namespace

int grid_write(const std::string& plugin, const std::string& file, bool force) {
  check_file_names({{"PLUGIN", plugin}, {"--write", file}});
  check_output_file(file, force);
  Host host(plugin);
  const int index = grid_param_index(host);
  PluginArbitraryData& arb = host.arbitrary();
  PF_Handle made = arb.make_new(index);
  const std::vector<std::uint8_t> bytes = arb.flatten(index, made);
  arb.dispose(index, made);
  write_output_file(file, std::string(bytes.begin(), bytes.end()), force);
  std::printf("wrote %zu bytes to %s\n", bytes.size(), file.c_str());
  return 0;
}

int grid_read(const std::string& plugin, const std::string& file) {
  check_file_names({{"PLUGIN", plugin}, {"--read", file}});
  const std::vector<std::uint8_t> bytes = read_input_file(file, kGridFileLimit);
  Host host(plugin);
  const int index = grid_param_index(host);
  PluginArbitraryData& arb = host.arbitrary();
  std::string message;
  PF_Handle made = arb.unflatten(index, bytes, message);
  const PF_Err result = arb.last_result();
  const std::string answer = visible_text(arb.last_message());
  std::printf("result: %d\n", result);
  if (!answer.empty()) std::printf("message: %s\n", answer.c_str());
  // A result code or a message means the effect did not take the bytes: what
  // it made instead is its default.
  if (result != PF_Err_NONE || !answer.empty()) {
    if (made) arb.dispose(index, made);
    // A refusal in words alone comes with result 0, which is no reason.
    std::string why = "the effect refused the stored grid";
    if (result != PF_Err_NONE) why += " (result " + result_code_text(result) + ")";
    if (!answer.empty()) why += ": " + answer;
    std::fprintf(stderr, "fxhost: %s: %s\n", file.c_str(), why.c_str());
    return 1;
  }
  // The host cannot look into the value: the effect flattens it again.
  const auto grid = read_flat_grid(arb.flatten(index, made));
  arb.dispose(index, made);
  if (!grid) throw HostError(file + ": the effect's grid could not be read back");
  std::printf("columns: %d\nrows: %d\n", grid->columns, grid->rows);
  std::fputs(describe_flat_grid(*grid).c_str(), stdout);
  return 0;
}

}  // namespace fxhost::cli
