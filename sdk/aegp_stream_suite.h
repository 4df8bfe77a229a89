#pragma once
// "AEGP Stream Suite" version 7: the animatable properties (streams) of
// layers and of effect parameters: their values at a time, whether they are
// keyframed, and their expressions.
#include "sdk/aegp_basic.h"
#include "sdk/pf_params.h"

constexpr const char* kAEGPStreamSuite = "AEGP Stream Suite";
constexpr std::int32_t kAEGPStreamSuiteVersion7 = 7;

enum AEGP_LayerStream : A_long {
  AEGP_LayerStream_ANCHORPOINT = 0,  // chosen
  AEGP_LayerStream_POSITION = 1,     // chosen
  AEGP_LayerStream_SCALE = 2,
  AEGP_LayerStream_ROTATION = 3,     // about z
  AEGP_LayerStream_OPACITY = 4,      // chosen
  AEGP_LayerStream_ORIENTATION = 5,  // chosen
  AEGP_LayerStream_ROTATE_X = 6,     // chosen
  AEGP_LayerStream_ROTATE_Y = 7,     // chosen
  AEGP_LayerStream_ZOOM = 11,
  AEGP_LayerStream_FOCUS_DISTANCE = 13,
  AEGP_LayerStream_BLUR_LEVEL = 15,
  AEGP_LayerStream_INTENSITY = 16,
  AEGP_LayerStream_COLOR = 17,
  AEGP_LayerStream_CONE_ANGLE = 18,
  AEGP_LayerStream_CONE_FEATHER = 19,
  AEGP_LayerStream_SHADOW_DARKNESS = 20,
  AEGP_LayerStream_SHADOW_DIFFUSION = 21,
  AEGP_LayerStream_CASTS_SHADOWS = 28,
};

// Whose clock a time is on. Chosen numbering.
enum AEGP_LTimeMode : A_long {
  AEGP_LTimeMode_LayerTime = 0,
  AEGP_LTimeMode_CompTime = 1,
};

// Which member of AEGP_StreamVal a value fills. Chosen numbering.
enum AEGP_StreamType : A_long {
  AEGP_StreamType_NO_DATA = 0,
  AEGP_StreamType_OneD = 1,
  AEGP_StreamType_TwoD = 2,
  AEGP_StreamType_ThreeD = 3,
  AEGP_StreamType_COLOR = 4,
};

using AEGP_OneDVal = double;
struct AEGP_TwoDVal {
  double x, y;
};
struct AEGP_ThreeDVal {
  double x, y, z;
};
// Channels 0 to 1, in the host's pixel order.
struct AEGP_ColorVal {
  double alpha, red, green, blue;
};
union AEGP_StreamVal {
  AEGP_OneDVal one_d;
  AEGP_TwoDVal two_d;
  AEGP_ThreeDVal three_d;
  AEGP_ColorVal color;
};

struct AEGP_StreamSuite7 {
  // New references: dispose each with AEGP_DisposeStream. An effect stream
  // reference is null when the parameter has no stream.
  A_Err (*AEGP_GetNewLayerStream)(AEGP_PluginID plugin_id, AEGP_LayerH layer,
                                  AEGP_LayerStream which_stream, AEGP_StreamRefH* stream);
  A_Err (*AEGP_GetNewEffectStreamByIndex)(AEGP_PluginID plugin_id, AEGP_EffectRefH effect,
                                          PF_ParamIndex param_index, AEGP_StreamRefH* stream);
  A_Err (*AEGP_DisposeStream)(AEGP_StreamRefH stream);
  A_Err (*AEGP_IsStreamTimevarying)(AEGP_StreamRefH stream, A_Boolean* time_varying);
  // `pre_expression` false: the value after the stream's expression.
  A_Err (*AEGP_GetLayerStreamValue)(AEGP_LayerH layer, AEGP_LayerStream which_stream,
                                    AEGP_LTimeMode time_mode, const A_Time* time,
                                    A_Boolean pre_expression, AEGP_StreamVal* value,
                                    AEGP_StreamType* value_type);
  A_Err (*AEGP_SetExpressionState)(AEGP_PluginID plugin_id, AEGP_StreamRefH stream,
                                   A_Boolean enabled);
  A_Err (*AEGP_SetExpression)(AEGP_PluginID plugin_id, AEGP_StreamRefH stream,
                              const A_char* expression);
};
