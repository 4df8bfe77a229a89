#pragma once
// The host's drawing over its windows: the DRAWBOT Draw, Supplier, Surface
// and Path suites and "PF Effect Custom UI Suite", drawn with Cairo.
//
// Every event that draws gets a window context (window_context.h) whose
// drawing reference leads to the window's supplier and surface. Everything
// the effect is handed is a reference the host looks up before use: an
// unknown one, or one of the wrong kind (a path where a pen is expected),
// is answered with PF_Err_BAD_CALLBACK_PARAM and a broken rule, never
// followed. Pens, paths and images the effect makes must be released by the
// end of the event that made them.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "host/core/fault_injector.h"
#include "host/core/rule_log.h"
#include "host/drawing/canvas.h"
#include "host/drawing/drawing_objects.h"
#include "sdk/drawbot_suites.h"
#include "sdk/pf_effect_custom_ui_suite.h"

namespace fxhost {

class HostServices;
class WindowContext;

class Drawing {
 public:
  // Serves the five suites through the host's broker.
  explicit Drawing(HostServices& host);
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  // The suites' calls as the effect makes them; each also fails on demand
  // through the host's fault injector under its own name ("NewPen", ...).
  PF_Err get_drawing_reference(PF_ContextH context, DRAWBOT_DrawRef* draw_ref);
  A_Err get_supplier(DRAWBOT_DrawRef draw_ref, DRAWBOT_SupplierRef* supplier);
  A_Err get_surface(DRAWBOT_DrawRef draw_ref, DRAWBOT_SurfaceRef* surface);
  A_Err new_pen(DRAWBOT_SupplierRef supplier, const DRAWBOT_ColorRGBA* color, float size,
                DRAWBOT_PenRef* pen);
  A_Err new_path(DRAWBOT_SupplierRef supplier, DRAWBOT_PathRef* path);
  A_Err new_image_from_buffer(DRAWBOT_SupplierRef supplier, A_long width, A_long height,
                              A_long row_bytes, DRAWBOT_PixelLayout layout, const void* data,
                              DRAWBOT_ImageRef* image);
  A_Err release_object(DRAWBOT_ObjectRef object);
  A_Err move_to(DRAWBOT_PathRef path, float x, float y);
  A_Err line_to(DRAWBOT_PathRef path, float x, float y);
  A_Err add_rect(DRAWBOT_PathRef path, const DRAWBOT_RectF32* rect);
  A_Err stroke_path(DRAWBOT_SurfaceRef surface, DRAWBOT_PenRef pen, DRAWBOT_PathRef path);
  A_Err paint_rect(DRAWBOT_SurfaceRef surface, const DRAWBOT_ColorRGBA* color,
                   const DRAWBOT_RectF32* rect);
  A_Err draw_image(DRAWBOT_SurfaceRef surface, DRAWBOT_ImageRef image,
                   const DRAWBOT_PointF32* origin, float alpha);
  A_Err set_anti_alias_policy(DRAWBOT_SurfaceRef surface, DRAWBOT_AntiAliasPolicy policy);

 private:
  friend class WindowContext;
  using Ref = std::uintptr_t;

  struct Window {
    Canvas canvas;
    Ref draw_ref, supplier, surface;
  };
  struct Object {
    ObjectKind kind;
    const PF_Context* window;
    std::variant<std::monostate, Pen, Path, CairoSurface> value;
  };

  // For WindowContext.
  void open(const PF_Context* context, Canvas canvas);
  void end_event(const PF_Context* context);
  void close(const PF_Context* context);
  RgbaImage picture(const PF_Context* context);
  std::string png(const PF_Context* context);

  // All below with mutex_ held.
  Ref make(ObjectKind kind, const PF_Context* window,
           std::variant<std::monostate, Pen, Path, CairoSurface> value = {});
  // The object `ref` stands for when it is of `kind`; nullptr, and the rule
  // broken by `call`, when it is unknown or of another kind.
  Object* find(const void* ref, ObjectKind kind, const char* call);
  Path* find_path(DRAWBOT_PathRef path, const char* call);
  Canvas* find_canvas(DRAWBOT_SurfaceRef surface, const char* call);
  // Notes `call`'s breach and gives the code that refuses it.
  A_Err refuse(const char* call, const std::string& why);

  FaultInjector& faults_;
  RuleLog& log_;
  std::mutex mutex_;
  std::map<const PF_Context*, Window> windows_;
  std::map<Ref, Object> objects_;
  Ref next_ref_ = 0x10000;

  PF_EffectCustomUISuite1 custom_ui_{};
  DRAWBOT_DrawSuite1 draw_{};
  DRAWBOT_SupplierSuite1 supplier_{};
  DRAWBOT_PathSuite1 path_{};
  DRAWBOT_SurfaceSuite1 surface_{};
};

}  // namespace fxhost
