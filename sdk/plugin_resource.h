#pragma once
// The plug-in resource. ELF has no resource section, so a deliverable carries
// it as a read-only data record under a fixed symbol name, which the host
// looks up after loading the library.
#include <cstdint>

#define TOLVEK_PLUGIN_RESOURCE_SYMBOL "TolvekPluginResource"

constexpr char kPluginResourceMagic[8] = {'P', 'i', 'P', 'L', 'E', 'L', 'F', '1'};
constexpr std::uint32_t kPluginResourceId = 16000;
// Kind codes are four characters, stored in reading order.
constexpr char kPluginKindEffect[4] = {'e', 'F', 'K', 'T'};

struct PF_PluginResource {
  char magic[8];
  std::uint32_t resource_id;
  char kind[4];
  char name[64];
  char match_name[64];
  char category[64];
  char entry_point[64];
  std::uint16_t pipl_version_major, pipl_version_minor;
  std::uint16_t spec_version_major, spec_version_minor;
  std::uint32_t effect_version;
  std::uint32_t info_flags;
  std::uint32_t global_out_flags;
  std::uint32_t global_out_flags2;
  std::uint32_t reserved_info;
};
