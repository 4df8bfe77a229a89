#pragma once
// Pixel buffers the host hands the effect: 8-bit, 16-bit and float worlds in
// ARGB channel order, rows `rowbytes` apart.
#include "sdk/pf_basic.h"

struct PF_Pixel8 {
  A_u_char alpha, red, green, blue;
};
struct PF_Pixel16 {
  A_u_short alpha, red, green, blue;
};
struct PF_PixelFloat {
  PF_FpShort alpha, red, green, blue;
};
using PF_Pixel = PF_Pixel8;

// 16-bit channels run 0..PF_MAX_CHAN16 (the host's "white" is 32768).
constexpr A_u_short PF_MAX_CHAN16 = 32768;
constexpr A_u_char PF_MAX_CHAN8 = 255;

enum : A_long {
  PF_WorldFlag_DEEP = 1 << 0,  // 16-bit channels
  PF_WorldFlag_WRITEABLE = 1 << 1,
};

// The host's pixel format of a world; the float format is flagged apart from
// the deep flag. Chosen numbering.
enum PF_PixelFormat : A_long {
  PF_PixelFormat_INVALID = 0,
  PF_PixelFormat_ARGB32 = 1,
  PF_PixelFormat_ARGB64 = 2,
  PF_PixelFormat_ARGB128 = 3,
};

struct PF_LayerDef {
  void* reserved0;
  A_long world_flags;
  void* data;
  A_long rowbytes;
  A_long width;
  A_long height;
  PF_Rect extent_hint;
  A_long origin_x;
  A_long origin_y;
  PF_RationalScale pix_aspect_ratio;
  PF_PixelFormat pixel_format;  // our host fills it for every world it makes
  A_long dephault;              // layer parameters: default layer choice
};
using PF_EffectWorld = PF_LayerDef;

// How an operation treats a world's colour channels against its alpha.
using PF_ModeFlags = A_long;
enum : PF_ModeFlags {
  PF_MF_Alpha_PREMUL = 0,
  PF_MF_Alpha_STRAIGHT = 1,  // chosen
};

enum : A_long {
  PF_LayerDefault_NONE = 0,
  PF_LayerDefault_MYSELF = -1,
};
