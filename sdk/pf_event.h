#pragma once
// The extra record of the event command: what happened (click, drag, draw,
// ...) in which of the windows the effect registered its custom interface
// for, where the mouse is, and the host's mappings between the layer's
// source pixels and the window. Numbers marked chosen are ours; the others
// are the host's.
#include "sdk/pf_basic.h"
#include "sdk/pf_params.h"

enum PF_WindowType : A_long {
  PF_Window_COMP = 0,
  PF_Window_LAYER = 1,
  PF_Window_EFFECT = 2,  // the effect-controls window
};

// The window an event is about; the host owns it.
struct PF_Context {
  PF_WindowType w_type;
};
using PF_ContextH = PF_Context*;

enum PF_EventType : A_long {
  PF_Event_NEW_CONTEXT = 0,  // chosen
  PF_Event_ACTIVATE = 1,     // chosen
  PF_Event_DO_CLICK = 2,
  PF_Event_DRAG = 3,
  PF_Event_DRAW = 4,
  PF_Event_DEACTIVATE = 5,     // chosen
  PF_Event_CLOSE_CONTEXT = 6,  // chosen
  PF_Event_IDLE = 7,           // chosen
  PF_Event_ADJUST_CURSOR = 8,  // chosen
  PF_Event_KEYDOWN = 9,        // chosen
  PF_Event_MOUSE_EXITED = 10,  // chosen
};

// Where in the effect-controls window an event falls.
enum PF_EffectArea : A_long {
  PF_EA_NONE = 0,         // chosen
  PF_EA_PARAM_TITLE = 1,  // chosen
  PF_EA_CONTROL = 2,      // a parameter's custom control
};

struct PF_EffectWindowInfo {
  PF_ParamIndex index;  // the parameter whose area the event falls in
  PF_EffectArea area;
  PF_Rect current_frame;  // that control's frame in window pixels
};

using PF_Modifiers = A_long;
enum : PF_Modifiers {
  PF_Mod_NONE = 0,
  PF_Mod_CMD_CTRL_KEY = 0x0100,
  PF_Mod_SHIFT_KEY = 0x0200,
  PF_Mod_OPT_ALT_KEY = 0x0800,
};

// A click, and every drag event that follows it. The effect keeps its own
// state of a gesture in `continue_refcon`, which the host hands back
// unchanged with each drag; it asks for drag events with `send_drag`, and
// the last drag of a gesture comes with `last_time`.
struct PF_DoClickEventInfo {
  PF_Point screen_point;  // window pixels
  PF_Modifiers modifiers;
  A_intptr_t continue_refcon[4];
  PF_Boolean send_drag;
  PF_Boolean last_time;
};

// The mouse over the window with no button down: the effect may choose the
// cursor shown there.
using PF_CursorType = A_long;
enum : PF_CursorType {
  PF_Cursor_NONE = 0,   // chosen: the host's own cursor
  PF_Cursor_ARROW = 1,  // chosen
};

struct PF_AdjustCursorEventInfo {
  PF_Point screen_point;  // window pixels
  PF_Modifiers modifiers;
  PF_CursorType set_cursor;
};

union PF_EventUnion {
  PF_DoClickEventInfo do_click;
  PF_AdjustCursorEventInfo adjust_cursor;
};

using PF_EventOutFlags = A_long;
enum : PF_EventOutFlags {
  PF_EO_NONE = 0,
  PF_EO_HANDLED_EVENT = 1,
};

// Mappings between the layer's source pixels and the window's pixels, both
// converted in place, as 16.16 fixed point.
struct PF_EventCallbacks {
  void* refcon;  // passed back as the first argument of every callback
  PF_Err (*source_to_frame)(void* refcon, PF_ContextH context, PF_FixedPoint* point);
  PF_Err (*frame_to_source)(void* refcon, PF_ContextH context, PF_FixedPoint* point);
};

struct PF_EventExtra {
  PF_ContextH contextH;
  PF_EventType e_type;
  PF_EffectWindowInfo effect_win;
  PF_EventUnion u;
  PF_EventOutFlags evt_out_flags;
  PF_EventCallbacks cbs;
};
