#pragma once
// Types shared by the host's AEGP suites.
#include "sdk/pf_basic.h"

using A_Err = std::int32_t;
using AEGP_PluginID = A_long;
using AEGP_GlobalRefcon = struct AEGP_GlobalRefconOpaque*;
using AEGP_PersistentBlobH = struct AEGP_PersistentBlobOpaque*;

// Chosen: the code the host answers an AEGP call that carries an id it
// never handed out.
constexpr A_Err kAEGPErrBadPluginID = PF_Err_BAD_CALLBACK_PARAM;
