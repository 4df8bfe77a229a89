/*
 * Maps between a layer's source pixels and a window's pixels, and serves that mapping to the
 * effect in 16.16 fixed point. source_to_frame applies the placement, then the zoom, then the pan;
 * frame_to_source undoes them in reverse order through the placement's inverse, and source_shown
 * bounds the window's corners mapped that way. callbacks hands the effect two function pointers
 * that read the view back from their refcon. composition_window builds a view from the
 * composition's size and the effect layer's transform.
 */
#include "host/window/window_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "host/composition/composition_host.h"
#include "host/core/host_error.h"
#include "host/drawing/canvas.h"

namespace fxhost {

namespace {

// Window points far outside 16.16 (a deep zoom, a layer scaled up a
// thousandfold) come back as the nearest value the record can carry rather
// than wrapping around.
PF_Fixed saturated_fixed(double v) {
  constexpr double kLowest = std::numeric_limits<PF_Fixed>::min();
  constexpr double kHighest = std::numeric_limits<PF_Fixed>::max();
  // Adds a half away from zero before the cast truncates. Example: 2^-17, half of one fixed unit,
  // gives 0.5 + 0.5 = 1.
  const double scaled = v * 65536.0 + (v < 0 ? -0.5 : 0.5);
  // Written negated so that a NaN also lands on the lowest value.
  if (!(scaled > kLowest)) return std::numeric_limits<PF_Fixed>::min();
  if (scaled >= kHighest) return std::numeric_limits<PF_Fixed>::max();
  return static_cast<PF_Fixed>(scaled);
}

using Mapping = std::optional<WindowPoint> (*)(const WindowView&, WindowPoint);

// One adapter per direction, fixed at compile time, so each can be a plain function pointer.
template <Mapping map>
PF_Err map_in_place(void* refcon, PF_ContextH, PF_FixedPoint* point) {
  if (!refcon || !point) return PF_Err_BAD_CALLBACK_PARAM;
  const auto mapped =
      map(*static_cast<const WindowView*>(refcon), {from_fixed(point->x), from_fixed(point->y)});
  // A point with no answer stays as it was given.
  if (!mapped) return PF_Err_BAD_CALLBACK_PARAM;
  *point = {saturated_fixed(mapped->x), saturated_fixed(mapped->y)};
  return PF_Err_NONE;
}

std::optional<WindowPoint> to_frame(const WindowView& view, WindowPoint p) {
  // Wrapped in an optional so both directions share the Mapping signature; this direction always
  // has an answer.
  return view.source_to_frame(p);
}
std::optional<WindowPoint> to_source(const WindowView& view, WindowPoint p) {
  return view.frame_to_source(p);
}

}  // namespace

bool operator==(const LayerPlacement& a, const LayerPlacement& b) {
  return a.xx == b.xx && a.xy == b.xy && a.yx == b.yx && a.yy == b.yy && a.x == b.x && a.y == b.y;
}

WindowView::WindowView(int width, int height, const LayerPlacement& placement, double zoom,
                       WindowPoint pan)
    : width_(width), height_(height), placement_(placement), zoom_(zoom), pan_(pan) {}

WindowPoint WindowView::source_to_frame(WindowPoint s) const {
  const LayerPlacement& p = placement_;
  return {(s.x * p.xx + s.y * p.yx + p.x) * zoom_ + pan_.x,
          (s.x * p.xy + s.y * p.yy + p.y) * zoom_ + pan_.y};
}

std::optional<WindowPoint> WindowView::frame_to_source(WindowPoint f) const {
  const LayerPlacement& p = placement_;
  const double det = p.xx * p.yy - p.yx * p.xy;
  // A zero or non-finite determinant has no inverse.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const double cx = (f.x - pan_.x) / zoom_ - p.x;
  const double cy = (f.y - pan_.y) / zoom_ - p.y;
  // Example: xx = yy = 2, x = 10, zoom 0.5 and no pan: frame (8, 4) gives cx = 6, cy = 8, det = 4
  // and source (3, 4), which source_to_frame sends back to (8, 4).
  return WindowPoint{(cx * p.yy - cy * p.yx) / det, (cy * p.xx - cx * p.xy) / det};
}

std::optional<PF_Rect> WindowView::source_shown() const {
  // The placement is affine: the window's corners bound what it shows.
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  for (const WindowPoint corner :
       {WindowPoint{0, 0}, WindowPoint{double(width_), 0}, WindowPoint{0, double(height_)},
        WindowPoint{double(width_), double(height_)}}) {
    const auto source = frame_to_source(corner);
    // Only the determinant decides this, so one corner without an answer means none has one.
    if (!source) return std::nullopt;
    left = std::min(left, source->x);
    top = std::min(top, source->y);
    right = std::max(right, source->x);
    bottom = std::max(bottom, source->y);
  }
  // Kept to what a rectangle of the record can hold.
  const auto whole = [](double v) {
    // Example: a 100 x 50 window at zoom 2 with the identity placement gives the rectangle 0, 0,
    // 50, 25.
    constexpr double kLimit = 1 << 30;
    return static_cast<A_long>(std::clamp(v, -kLimit, kLimit));
  };
  return PF_Rect{whole(std::floor(left)), whole(std::floor(top)), whole(std::ceil(right)),
                 whole(std::ceil(bottom))};
}

PF_EventCallbacks WindowView::callbacks() const {
  // The mappings only read the view through a const pointer; the cast is needed because the refcon
  // is non-const.
  return {const_cast<WindowView*>(this), map_in_place<to_frame>, map_in_place<to_source>};
}

WindowView composition_window(CompositionHost& composition, double frame, double zoom) {
  // Written negated so that NaN is refused too.
  if (!(zoom > 0) || !std::isfinite(zoom))
    throw HostError("a zoom of " + std::to_string(zoom) + " shows nothing");
  const Composition comp = composition.composition();
  // Example: a 1920 x 1080 composition at zoom 0.5 gives a 960 x 540 window.
  const double width = std::ceil(comp.width * zoom), height = std::ceil(comp.height * zoom);
  if (width > kMaxCanvasSide || height > kMaxCanvasSide) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "a zoom of %g makes a window of %.0f x %.0f pixels; a window holds at most %d "
                  "a side",
                  zoom, width, height, kMaxCanvasSide);
    throw HostError(text);
  }
  LayerPlacement placement;
  // With no effect layer, the identity placement stays.
  if (const auto layer = composition.effect_layer()) {
    const Matrix4 world = composition.layer_to_world(*layer, frame);
    const auto& m = world.m;
    // Entries 0, 1, 4 and 5 are the in-plane terms and 12 and 13 the offset; the depth terms drop
    // out.
    placement = {m[0], m[1], m[4], m[5], m[12], m[13]};
  }
  // The pan is left at zero, so the composition's top-left corner sits at the window's origin.
  return WindowView(static_cast<int>(width), static_cast<int>(height), placement, zoom);
}

}  // namespace fxhost
