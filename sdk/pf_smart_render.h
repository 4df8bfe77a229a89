#pragma once
// The extra records of the two-phase frame request. In pre-render the host
// says which part of the output it wants; the effect checks out the layers
// it needs with their requests and answers how large its result is. In
// render the effect checks out the pixels of those layers and the output
// world, and fills the output. The effect's checkout ids tie the two phases
// together.
#include "sdk/pf_basic.h"
#include "sdk/pf_params.h"
#include "sdk/pf_world.h"

using PF_ChannelMask = A_long;
enum : PF_ChannelMask {
  PF_ChannelMask_ALPHA = 0x1,  // chosen
  PF_ChannelMask_RED = 0x2,    // chosen
  PF_ChannelMask_GREEN = 0x4,  // chosen
  PF_ChannelMask_BLUE = 0x8,   // chosen
  PF_ChannelMask_ARGB = 0xF,
};

using PF_Field = A_long;
enum : PF_Field {
  PF_Field_FRAME = 0,  // chosen: whole frames, not interlaced fields
};

struct PF_RenderRequest {
  PF_Rect rect;  // layer pixels
  PF_Field field;
  PF_ChannelMask channel_mask;
  PF_Boolean preserve_rgb_of_zero_alpha;
};

// What the host will give for a layer checked out in pre-render.
struct PF_CheckoutResult {
  PF_Rect result_rect;
  PF_Rect max_result_rect;
};

struct PF_PreRenderInput {
  PF_RenderRequest output_request;
};

struct PF_PreRenderOutput {
  PF_Rect result_rect;      // what the effect will render of the request
  PF_Rect max_result_rect;  // what it could render were all of it asked for
};

struct PF_PreRenderCallbacks {
  PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_id,
                           const PF_RenderRequest* request, A_long what_time, A_long time_step,
                           A_u_long time_scale, PF_CheckoutResult* result);
};

struct PF_PreRenderExtra {
  PF_PreRenderInput* input;
  PF_PreRenderOutput* output;
  PF_PreRenderCallbacks* cb;
};

struct PF_SmartRenderInput {
  PF_RenderRequest output_request;
};

struct PF_SmartRenderCallbacks {
  // A null world when the layer has no pixels (no layer chosen, or nothing
  // of it in the request).
  PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_id,
                                  PF_EffectWorld** pixels);
  PF_Err (*checkin_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_id);
  PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld** output);
};

struct PF_SmartRenderExtra {
  PF_SmartRenderInput* input;
  PF_SmartRenderCallbacks* cb;
};
