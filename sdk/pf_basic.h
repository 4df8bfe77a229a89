#pragma once
// Scalar types, result codes, command numbers and the small records (rectangles,
// points, quality) shared across the host's effect API.
// The numbers are the host's own; where the host names none we chose one and
// say so beside it.
#include <cstdint>

using PF_Err = std::int32_t;
using A_Err = std::int32_t;
using PF_Cmd = std::int32_t;
using A_long = std::int32_t;
using A_u_long = std::uint32_t;
using A_short = std::int16_t;
using A_u_short = std::uint16_t;
using A_char = char;
using A_u_char = std::uint8_t;
using A_Boolean = std::uint8_t;
using PF_Boolean = std::uint8_t;
using PF_Fixed = std::int32_t;  // 16.16 fixed point
using PF_FpLong = double;
using PF_FpShort = float;
using A_intptr_t = std::intptr_t;

// A host memory handle: a pointer to the host's pointer to the block.
using PF_Handle = void**;
// The host's reference to the effect instance a call is about.
using PF_ProgPtr = struct PF_ProgressInfo*;

constexpr PF_Fixed PF_FIXED_ONE = 0x10000;
inline constexpr PF_Fixed to_fixed(double v) {
  return static_cast<PF_Fixed>(v * 65536.0 + (v < 0 ? -0.5 : 0.5));
}
inline constexpr double from_fixed(PF_Fixed f) { return f / 65536.0; }

enum : PF_Err {
  PF_Err_NONE = 0,
  PF_Err_OUT_OF_MEMORY = 4,
  PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
  PF_Err_INVALID_INDEX = 513,            // chosen: an index outside the host's list
  PF_Err_UNRECOGNIZED_PARAM_TYPE = 514,  // chosen: a parameter type the host does not know
  PF_Err_INVALID_CALLBACK = 515,
  PF_Err_BAD_CALLBACK_PARAM = 516,
};

enum : PF_Cmd {
  PF_Cmd_ABOUT = 0,
  PF_Cmd_GLOBAL_SETUP = 1,
  PF_Cmd_GLOBAL_SETDOWN = 3,
  PF_Cmd_PARAMS_SETUP = 4,
  PF_Cmd_SEQUENCE_SETUP = 5,
  PF_Cmd_SEQUENCE_RESETUP = 6,
  PF_Cmd_SEQUENCE_SETDOWN = 8,
  PF_Cmd_FRAME_SETDOWN = 12,
  PF_Cmd_USER_CHANGED_PARAM = 13,
  PF_Cmd_UPDATE_PARAMS_UI = 14,
  PF_Cmd_EVENT = 15,
  PF_Cmd_ARBITRARY_CALLBACK = 22,
  PF_Cmd_SMART_PRE_RENDER = 23,
  PF_Cmd_SMART_RENDER = 24,
};

struct PF_Rect {
  A_long left, top, right, bottom;
};
struct PF_RationalScale {
  A_long num;
  A_u_long den;
};
struct PF_Point {
  A_long h, v;
};
struct PF_FixedPoint {
  PF_Fixed x, y;
};

using PF_Quality = A_long;
enum : PF_Quality {
  PF_Quality_LO = 0,
  PF_Quality_HI = 1,
};
