#pragma once
// "AEGP Utility Suite" version 11: registration of the effect with the host's
// AEGP layer, which hands back the plug-in id later AEGP calls carry.
#include "sdk/aegp_basic.h"

constexpr const char* kAEGPUtilitySuite = "AEGP Utility Suite";
constexpr std::int32_t kAEGPUtilitySuiteVersion11 = 11;

struct AEGP_UtilitySuite11 {
  A_Err (*AEGP_RegisterWithAEGP)(AEGP_GlobalRefcon global_refcon, const A_char* plugin_name,
                                 AEGP_PluginID* plugin_id);
};
