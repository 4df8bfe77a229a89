#pragma once
// A deliverable loaded the way the host loads it: the library, its plug-in
// resource, and the entry point the resource names.
#include <string>

#include "sdk/pf_effect.h"
#include "sdk/plugin_resource.h"

namespace fxhost {

class PluginLibrary {
 public:
  // Throws HostError naming the library when it is not a loadable effect.
  explicit PluginLibrary(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const std::string& path() const { return path_; }
  const PF_PluginResource& resource() const { return *resource_; }
  PF_EntryPoint entry_point() const { return entry_; }

 private:
  std::string path_;
  void* library_ = nullptr;
  const PF_PluginResource* resource_ = nullptr;
  PF_EntryPoint entry_ = nullptr;
};

}  // namespace fxhost
