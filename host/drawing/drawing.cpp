/*
 * Implements the DRAWBOT and custom-UI suite calls by handing the effect integer references that
 * are keys of objects_, a map from reference to kind, owning window and value (pen, path or Cairo
 * image). Each suite table entry is a plain function bound at compile time to a host slot, and it
 * forwards into that slot's Drawing. Every call first consults the fault injector, then locks
 * mutex_, checks pointers, looks references up by kind and only then touches a window's Canvas.
 * WindowContext opens, ends and closes windows: end_event sweeps what the effect left unreleased,
 * and close also drops the window's three fixed references.
 */
#include "host/drawing/drawing.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "host/host_services.h"

namespace fxhost {

namespace {
// Every refusal returns this one code; the reason for it goes only to the rule log.
constexpr A_Err kRefused = PF_Err_BAD_CALLBACK_PARAM;
constexpr const char* kNullPointer = "given a null pointer";
constexpr const char* kNotFinite = "given a number that is not finite";

// References handed to the effect are the integer keys from make, cast to the opaque handle type,
// so the effect never holds a real pointer into the host.
template <typename Handle>
Handle handle_of(std::uintptr_t ref) {
  return reinterpret_cast<Handle>(ref);
}

// True when every value is finite; NaN and both infinities fail, and an empty list passes.
bool finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}
bool finite(const DRAWBOT_ColorRGBA& c) { return finite({c.red, c.green, c.blue, c.alpha}); }
bool finite(const DRAWBOT_RectF32& r) { return finite({r.left, r.top, r.width, r.height}); }

// Picks the article for the kind's name, giving "an image" but "a pen" or "a surface".
std::string with_article(ObjectKind kind) {
  return (kind == ObjectKind::image ? "an " : "a ") + std::string(name_of(kind));
}

// A suite function of slot `Slot` that calls `Method` on that host's area.
template <int Slot, auto Method>
struct Forward;
// The specialisation takes Method's type apart, so call has exactly the member's parameters and
// result and fits a C suite table as a plain function pointer; suite calls carry no host pointer,
// so the slot has to be part of the function's type.
template <int Slot, typename Result, typename... Args, Result (Drawing::*Method)(Args...)>
struct Forward<Slot, Method> {
  static Result call(Args... args) {
    return (HostSlot::of_callback(Slot).area<Drawing>().*Method)(args...);
  }
};

struct SuiteTables {
  PF_EffectCustomUISuite1 custom_ui;
  DRAWBOT_DrawSuite1 draw;
  DRAWBOT_SupplierSuite1 supplier;
  DRAWBOT_PathSuite1 path;
  DRAWBOT_SurfaceSuite1 surface;
};

// One set of function pointers per slot, each entry reaching only the Drawing of that slot.
template <int Slot>
SuiteTables suites_of_slot() {
  SuiteTables t{};
  t.custom_ui.PF_GetDrawingReference = Forward<Slot, &Drawing::get_drawing_reference>::call;
  t.draw.GetSupplier = Forward<Slot, &Drawing::get_supplier>::call;
  t.draw.GetSurface = Forward<Slot, &Drawing::get_surface>::call;
  t.supplier.NewPen = Forward<Slot, &Drawing::new_pen>::call;
  t.supplier.NewPath = Forward<Slot, &Drawing::new_path>::call;
  t.supplier.NewImageFromBuffer = Forward<Slot, &Drawing::new_image_from_buffer>::call;
  t.supplier.ReleaseObject = Forward<Slot, &Drawing::release_object>::call;
  t.path.MoveTo = Forward<Slot, &Drawing::move_to>::call;
  t.path.LineTo = Forward<Slot, &Drawing::line_to>::call;
  t.path.AddRect = Forward<Slot, &Drawing::add_rect>::call;
  t.surface.StrokePath = Forward<Slot, &Drawing::stroke_path>::call;
  t.surface.PaintRect = Forward<Slot, &Drawing::paint_rect>::call;
  t.surface.DrawImage = Forward<Slot, &Drawing::draw_image>::call;
  t.surface.SetAntiAliasPolicy = Forward<Slot, &Drawing::set_anti_alias_policy>::call;
  return t;
}
}  // namespace

Drawing::Drawing(HostServices& host) : faults_(host.faults()), log_(host.log()) {
  // for_slot turns the run-time slot number into a compile-time constant, so the instantiation for
  // that slot is chosen.
  const SuiteTables tables =
      for_slot(host.slot(), [](auto s) { return suites_of_slot<decltype(s)::value>(); });
  // The tables are kept as members because the broker is given their addresses, which stay valid
  // only as long as this Drawing.
  custom_ui_ = tables.custom_ui;
  draw_ = tables.draw;
  supplier_ = tables.supplier;
  path_ = tables.path;
  surface_ = tables.surface;
  SuiteBroker& broker = host.suites();
  broker.serve(kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1, &custom_ui_);
  broker.serve(kDRAWBOTDrawSuite, kDRAWBOTDrawSuiteVersion1, &draw_);
  broker.serve(kDRAWBOTSupplierSuite, kDRAWBOTSupplierSuiteVersion1, &supplier_);
  broker.serve(kDRAWBOTPathSuite, kDRAWBOTPathSuiteVersion1, &path_);
  broker.serve(kDRAWBOTSurfaceSuite, kDRAWBOTSurfaceSuiteVersion1, &surface_);
}

PF_Err Drawing::get_drawing_reference(PF_ContextH context, DRAWBOT_DrawRef* draw_ref) {
  // An injected failure returns before the lock and before any check, so it changes no state and
  // logs no violation.
  if (auto code = faults_.take("PF_GetDrawingReference")) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  // The null out-pointer is checked before the context lookup, so that is the rule logged when
  // both are wrong.
  if (!draw_ref) return refuse("PF_GetDrawingReference", kNullPointer);
  // The handle is matched by address against the PF_Context each open WindowContext registered
  // through open.
  auto window = windows_.find(context);
  if (window == windows_.end())
    return refuse("PF_GetDrawingReference", "given a context of no open window");
  *draw_ref = handle_of<DRAWBOT_DrawRef>(window->second.draw_ref);
  return PF_Err_NONE;
}

A_Err Drawing::get_supplier(DRAWBOT_DrawRef draw_ref, DRAWBOT_SupplierRef* supplier) {
  if (auto code = faults_.take("GetSupplier")) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!supplier) return refuse("GetSupplier", kNullPointer);
  const Object* draw = find(draw_ref, ObjectKind::drawing_reference, "GetSupplier");
  // find has already logged the reason, so only the code is returned here.
  if (!draw) return kRefused;
  *supplier = handle_of<DRAWBOT_SupplierRef>(windows_.at(draw->window).supplier);
  return PF_Err_NONE;
}

A_Err Drawing::get_surface(DRAWBOT_DrawRef draw_ref, DRAWBOT_SurfaceRef* surface) {
  if (auto code = faults_.take("GetSurface")) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!surface) return refuse("GetSurface", kNullPointer);
  const Object* draw = find(draw_ref, ObjectKind::drawing_reference, "GetSurface");
  if (!draw) return kRefused;
  *surface = handle_of<DRAWBOT_SurfaceRef>(windows_.at(draw->window).surface);
  return PF_Err_NONE;
}

A_Err Drawing::new_pen(DRAWBOT_SupplierRef supplier, const DRAWBOT_ColorRGBA* color, float size,
                       DRAWBOT_PenRef* pen) {
  if (auto code = faults_.take("NewPen")) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!color || !pen) return refuse("NewPen", kNullPointer);
  const Object* maker = find(supplier, ObjectKind::supplier, "NewPen");
  if (!maker) return kRefused;
  // NaN in the size would slip past the sign test below, so finiteness of the colour and size is
  // checked first; a size of 0 is accepted.
  if (!finite(*color) || !finite({size})) return refuse("NewPen", kNotFinite);
  if (size < 0) return refuse("NewPen", "given a negative pen size");
  *pen = handle_of<DRAWBOT_PenRef>(make(ObjectKind::pen, maker->window, Pen{*color, size}));
  return PF_Err_NONE;
}

A_Err Drawing::new_path(DRAWBOT_SupplierRef supplier, DRAWBOT_PathRef* path) {
  if (auto code = faults_.take("NewPath")) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!path) return refuse("NewPath", kNullPointer);
  const Object* maker = find(supplier, ObjectKind::supplier, "NewPath");
  if (!maker) return kRefused;
  *path = handle_of<DRAWBOT_PathRef>(make(ObjectKind::path, maker->window, Path{}));
  return PF_Err_NONE;
}

A_Err Drawing::new_image_from_buffer(DRAWBOT_SupplierRef supplier, A_long width, A_long height,
                                     A_long row_bytes, DRAWBOT_PixelLayout layout, const void* data,
                                     DRAWBOT_ImageRef* image) {
  constexpr const char* call = "NewImageFromBuffer";
  if (auto code = faults_.take(call)) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!data || !image) return refuse(call, kNullPointer);
  const Object* maker = find(supplier, ObjectKind::supplier, call);
  if (!maker) return kRefused;
  // Only the straight-alpha BGRA layout is converted; any other is refused with its number in the
  // message.
  if (layout != DRAWBOT_PixelLayout_32BGRA_Straight)
    return refuse(call, "given pixel layout " + std::to_string(layout) +
                            ", where only 32-bit BGRA straight (6) is drawn");
  if (width < 1 || height < 1) return refuse(call, "given an empty image");
  // Rows may be padded but not short: for a width of 10 each row needs at least 40 bytes. The
  // product is taken in 64 bits so a large width cannot overflow the comparison.
  if (row_bytes < std::int64_t{width} * 4)
    return refuse(call, "given rows of " + std::to_string(row_bytes) + " bytes for " +
                            std::to_string(width) + " pixels of 4 bytes");
  CairoSurface pixels = image_from_bgra_straight(width, height, row_bytes, data);
  // A Cairo allocation failure is answered with out-of-memory and logs no violation, unlike the
  // refusals above.
  if (!pixels) return PF_Err_OUT_OF_MEMORY;
  *image = handle_of<DRAWBOT_ImageRef>(make(ObjectKind::image, maker->window, std::move(pixels)));
  return PF_Err_NONE;
}

A_Err Drawing::release_object(DRAWBOT_ObjectRef object) {
  if (auto code = faults_.take("ReleaseObject")) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  // No particular kind is expected here, so the lookup goes to the map directly rather than
  // through find.
  auto it = objects_.find(reinterpret_cast<Ref>(object));
  if (it == objects_.end())
    return refuse("ReleaseObject", "given an unknown DRAWBOT object (never made, or released)");
  // Drawing references, suppliers and surfaces belong to the window and leave objects_ only
  // through close.
  if (!is_released_by_effect(it->second.kind))
    return refuse("ReleaseObject", "given the window's " + std::string(name_of(it->second.kind)) +
                                       ", which only the host lets go of");
  objects_.erase(it);
  return PF_Err_NONE;
}

A_Err Drawing::move_to(DRAWBOT_PathRef path, float x, float y) {
  if (auto code = faults_.take("MoveTo")) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  Path* steps = find_path(path, "MoveTo");
  if (!steps) return kRefused;
  if (!finite({x, y})) return refuse("MoveTo", kNotFinite);
  // Width and height mean nothing for move and line steps and are stored as 0.
  steps->push_back({PathStep::Kind::move_to, x, y, 0, 0});
  return PF_Err_NONE;
}

A_Err Drawing::line_to(DRAWBOT_PathRef path, float x, float y) {
  if (auto code = faults_.take("LineTo")) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  Path* steps = find_path(path, "LineTo");
  if (!steps) return kRefused;
  if (!finite({x, y})) return refuse("LineTo", kNotFinite);
  steps->push_back({PathStep::Kind::line_to, x, y, 0, 0});
  return PF_Err_NONE;
}

A_Err Drawing::add_rect(DRAWBOT_PathRef path, const DRAWBOT_RectF32* rect) {
  if (auto code = faults_.take("AddRect")) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!rect) return refuse("AddRect", kNullPointer);
  Path* steps = find_path(path, "AddRect");
  if (!steps) return kRefused;
  if (!finite(*rect)) return refuse("AddRect", kNotFinite);
  steps->push_back({PathStep::Kind::rect, rect->left, rect->top, rect->width, rect->height});
  return PF_Err_NONE;
}

A_Err Drawing::stroke_path(DRAWBOT_SurfaceRef surface, DRAWBOT_PenRef pen, DRAWBOT_PathRef path) {
  if (auto code = faults_.take("StrokePath")) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  // Surface, pen and path are looked up in that order, and the first bad one is the only one
  // logged.
  Canvas* canvas = find_canvas(surface, "StrokePath");
  if (!canvas) return kRefused;
  const Object* with = find(pen, ObjectKind::pen, "StrokePath");
  if (!with) return kRefused;
  const Path* steps = find_path(path, "StrokePath");
  if (!steps) return kRefused;
  // The pen and path are read in place and stay alive, so the effect may extend and stroke the
  // same path again.
  canvas->stroke(std::get<Pen>(with->value), *steps);
  return PF_Err_NONE;
}

A_Err Drawing::paint_rect(DRAWBOT_SurfaceRef surface, const DRAWBOT_ColorRGBA* color,
                          const DRAWBOT_RectF32* rect) {
  if (auto code = faults_.take("PaintRect")) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  // Null pointers are refused before the surface lookup and non-finite numbers after it, which
  // fixes which rule is logged when several are broken.
  if (!color || !rect) return refuse("PaintRect", kNullPointer);
  Canvas* canvas = find_canvas(surface, "PaintRect");
  if (!canvas) return kRefused;
  if (!finite(*color) || !finite(*rect)) return refuse("PaintRect", kNotFinite);
  canvas->paint_rect(*color, *rect);
  return PF_Err_NONE;
}

A_Err Drawing::draw_image(DRAWBOT_SurfaceRef surface, DRAWBOT_ImageRef image,
                          const DRAWBOT_PointF32* origin, float alpha) {
  if (auto code = faults_.take("DrawImage")) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!origin) return refuse("DrawImage", kNullPointer);
  Canvas* canvas = find_canvas(surface, "DrawImage");
  if (!canvas) return kRefused;
  const Object* picture = find(image, ObjectKind::image, "DrawImage");
  if (!picture) return kRefused;
  if (!finite({origin->x, origin->y, alpha})) return refuse("DrawImage", kNotFinite);
  // The image surface stays owned by its object in objects_; the canvas only reads from it for
  // this call.
  canvas->draw_image(std::get<CairoSurface>(picture->value).get(), origin->x, origin->y, alpha);
  return PF_Err_NONE;
}

A_Err Drawing::set_anti_alias_policy(DRAWBOT_SurfaceRef surface, DRAWBOT_AntiAliasPolicy policy) {
  if (auto code = faults_.take("SetAntiAliasPolicy")) return *code;
  std::lock_guard<std::mutex> lock(mutex_);
  Canvas* canvas = find_canvas(surface, "SetAntiAliasPolicy");
  if (!canvas) return kRefused;
  // Any policy other than None turns antialiasing on.
  canvas->set_antialias(policy != DRAWBOT_AntiAliasPolicy_None);
  return PF_Err_NONE;
}

void Drawing::open(const PF_Context* context, Canvas canvas) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Each window gets three fresh references; with make's step of 0x10 the first window opened
  // receives 0x10000, 0x10010 and 0x10020.
  const Ref draw_ref = make(ObjectKind::drawing_reference, context);
  const Ref supplier = make(ObjectKind::supplier, context);
  const Ref surface = make(ObjectKind::surface, context);
  windows_.emplace(context, Window{std::move(canvas), draw_ref, supplier, surface});
}

void Drawing::end_event(const PF_Context* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Swept objects are counted by kind so that one violation is logged per kind: two pens and a
  // path left over give "pen x2" and "path x1", in enum order.
  std::map<ObjectKind, int> left;
  for (auto it = objects_.begin(); it != objects_.end();) {
    // Only this window's pens, paths and images are swept; its drawing reference, supplier and
    // surface stay until close.
    if (it->second.window == context && is_released_by_effect(it->second.kind)) {
      ++left[it->second.kind];
      it = objects_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [kind, count] : left)
    log_.violation(std::string("the draw event did not release DRAWBOT ") + name_of(kind) + " x" +
                   std::to_string(count));
}

void Drawing::close(const PF_Context* context) {
  // end_event takes mutex_ itself and std::mutex is not recursive, so it has to run before this
  // lock is taken.
  end_event(context);
  std::lock_guard<std::mutex> lock(mutex_);
  // at throws when the context was never opened or is already closed.
  const Window& window = windows_.at(context);
  // The window's fixed references are erased with it, so a surface reference the effect still
  // holds is afterwards refused as unknown instead of reaching a destroyed canvas.
  for (Ref ref : {window.draw_ref, window.supplier, window.surface}) objects_.erase(ref);
  windows_.erase(context);
}

RgbaImage Drawing::picture(const PF_Context* context) {
  // The lock keeps a suite call from drawing on the canvas while it is read out.
  std::lock_guard<std::mutex> lock(mutex_);
  return windows_.at(context).canvas.picture();
}

std::string Drawing::png(const PF_Context* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  return windows_.at(context).canvas.png();
}

Drawing::Ref Drawing::make(ObjectKind kind, const PF_Context* window,
                           std::variant<std::monostate, Pen, Path, CairoSurface> value) {
  // Never reused, so a released object's reference stays unknown for good.
  const Ref ref = next_ref_;
  next_ref_ += 0x10;
  objects_.emplace(ref, Object{kind, window, std::move(value)});
  return ref;
}

Drawing::Object* Drawing::find(const void* ref, ObjectKind kind, const char* call) {
  // A null handle converts to 0, which make never hands out, so it is reported as unknown.
  auto it = objects_.find(reinterpret_cast<Ref>(ref));
  if (it == objects_.end()) {
    refuse(call, "given an unknown DRAWBOT object (never made, or released)");
    return nullptr;
  }
  if (it->second.kind != kind) {
    refuse(call, "given " + with_article(it->second.kind) + " where " + with_article(kind) +
                     " is expected");
    return nullptr;
  }
  return &it->second;
}

Path* Drawing::find_path(DRAWBOT_PathRef path, const char* call) {
  Object* object = find(path, ObjectKind::path, call);
  // std::get cannot throw here: objects of kind path are only ever made holding a Path.
  return object ? &std::get<Path>(object->value) : nullptr;
}

Canvas* Drawing::find_canvas(DRAWBOT_SurfaceRef surface, const char* call) {
  const Object* object = find(surface, ObjectKind::surface, call);
  // The canvas lives in the window record, not in the surface object, which holds no value of its
  // own.
  return object ? &windows_.at(object->window).canvas : nullptr;
}

A_Err Drawing::refuse(const char* call, const std::string& why) {
  // The message reads as the call's name followed by the reason, e.g. "NewPen given a negative pen
  // size".
  log_.violation(std::string(call) + " " + why);
  return kRefused;
}

}  // namespace fxhost
