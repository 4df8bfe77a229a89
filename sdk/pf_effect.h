#pragma once
// The command protocol: the in-data the host passes with every command, the
// out-data the effect writes back, and the host's callback tables.
#include <cstddef>
#include "sdk/pf_basic.h"
#include "sdk/pf_params.h"
#include "sdk/pf_world.h"
#include "sdk/sp_basic.h"

struct PF_CustomUIInfo;

struct PF_InteractCallbacks {
  PF_Err (*checkout_param)(PF_ProgPtr effect_ref, A_long index, A_long what_time, A_long time_step,
                           A_u_long time_scale, PF_ParamDef* param);
  PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
  PF_Err (*add_param)(PF_ProgPtr effect_ref, A_long index, PF_ParamDefPtr def);
  PF_Err (*abort)(PF_ProgPtr effect_ref);
  PF_Err (*register_ui)(PF_ProgPtr effect_ref, PF_CustomUIInfo* cust_info);
};

struct PF_UtilCallbacks {
  PF_Handle (*host_new_handle)(A_u_long size);
  void* (*host_lock_handle)(PF_Handle h);
  void (*host_unlock_handle)(PF_Handle h);
  void (*host_dispose_handle)(PF_Handle h);
  A_u_long (*host_get_handle_size)(PF_Handle h);
  // String writers bounded by the destination's size (see pf_ansi_suite.h).
  A_long (*sprintf)(char* buffer, std::size_t buffer_size, const char* format, ...);
  A_long (*strcpy)(char* dst, std::size_t dst_size, const char* src);
  // Typed pointers to a world's pixels, from `pixels` on (null: its first
  // pixel). A world of another depth answers a null pointer, which is how the
  // effect finds a world's depth.
  PF_Err (*get_pixel_data8)(PF_EffectWorld* world, void* pixels, PF_Pixel8** pixel8);
  PF_Err (*get_pixel_data16)(PF_EffectWorld* world, void* pixels, PF_Pixel16** pixel16);
};

struct PF_SpecVersion {
  A_short major;
  A_short minor;
};

struct PF_InData {
  PF_InteractCallbacks inter;
  PF_UtilCallbacks* utils;
  PF_ProgPtr effect_ref;
  A_long quality;
  PF_SpecVersion version;
  A_long serial_num;
  A_long appl_id;
  A_long num_params;
  A_long current_time;
  A_long time_step;
  A_long total_time;
  A_long local_time_step;
  A_u_long time_scale;
  A_long field;
  PF_Fixed shutter_angle;
  A_long width;
  A_long height;
  PF_Rect extent_hint;
  A_long output_origin_x;
  A_long output_origin_y;
  PF_RationalScale downsample_x;
  PF_RationalScale downsample_y;
  PF_RationalScale pixel_aspect_ratio;
  A_long in_flags;
  PF_Handle global_data;
  PF_Handle sequence_data;
  PF_Handle frame_data;
  const SPBasicSuite* pica_basicP;
  A_long pre_effect_source_origin_x;
  A_long pre_effect_source_origin_y;
  PF_Fixed shutter_phase;
};

constexpr std::size_t PF_MAX_RETURN_MSG = 256;

enum : A_long {
  // The host shows the return message as an error, not as information.
  PF_OutFlag_DISPLAY_ERROR_MESSAGE = 0x100,
};

struct PF_OutData {
  A_u_long my_version;
  char name[32];
  PF_Handle global_data;
  A_long num_params;
  PF_Handle sequence_data;
  A_long flat_sdata_size;
  PF_Handle frame_data;
  A_long width;
  A_long height;
  PF_Point origin;
  A_long out_flags;
  A_long out_flags2;
  // Last, so that the host can check the bytes behind it after every call.
  char return_msg[PF_MAX_RETURN_MSG];
};

using PF_EntryPoint = PF_Err (*)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                 PF_ParamDef* params[], PF_LayerDef* output, void* extra);
