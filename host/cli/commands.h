#pragma once
// The fxhost commands; each returns the process exit status (0, or 1 when the
// effect or the host failed) and throws HostError for a file it cannot use.
#include <string>

namespace fxhost::cli {

int info(const std::string& plugin);
int params(const std::string& plugin, bool as_json);
int grid_write(const std::string& plugin, const std::string& file);
int grid_read(const std::string& plugin, const std::string& file);
int project_save(const std::string& plugin, const std::string& file);
int project_load(const std::string& plugin, const std::string& file);

}  // namespace fxhost::cli
