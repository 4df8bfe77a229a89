#pragma once
// Types shared by the host's AEGP suites: the result code, the opaque handles
// the host hands out for its project objects, time, ratios and matrices.
#include "sdk/pf_basic.h"

using AEGP_PluginID = A_long;
using AEGP_GlobalRefcon = struct AEGP_GlobalRefconOpaque*;
using AEGP_PersistentBlobH = struct AEGP_PersistentBlobOpaque*;

// Project objects. The host owns them; the effect only passes them back,
// and disposes those it was given a new reference to (effects, streams,
// worlds).
using AEGP_LayerH = struct AEGP_LayerOpaque*;
using AEGP_CompH = struct AEGP_CompOpaque*;
using AEGP_ItemH = struct AEGP_ItemOpaque*;
using AEGP_FootageH = struct AEGP_FootageOpaque*;
using AEGP_EffectRefH = struct AEGP_EffectRefOpaque*;
using AEGP_StreamRefH = struct AEGP_StreamRefOpaque*;
using AEGP_WorldH = struct AEGP_WorldOpaque*;

// Chosen: the code the host answers an AEGP call that carries an id it
// never handed out.
constexpr A_Err kAEGPErrBadPluginID = PF_Err_BAD_CALLBACK_PARAM;

// A time in seconds as value / scale.
struct A_Time {
  A_long value;
  A_u_long scale;
};

struct A_Ratio {
  A_long num;
  A_u_long den;
};

// Row-major, used with row vectors: the translation is the last row,
// elements 12 to 14 when read as 16 doubles.
struct A_Matrix4 {
  double mat[4][4];
};
