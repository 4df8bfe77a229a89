#pragma once
// Where one of the host's windows shows the effect's layer. The composition
// window shows the layer's source pixels through the layer's transform, the
// layer window (the identity placement) shows them as they are; either at a
// zoom (window pixels per composition or source pixel) and a pan (the window
// point at which the composition's, or the source's, top-left corner
// appears). The effect asks for the mapping both ways through the event
// record's callbacks, in 16.16 fixed point.
#include <optional>

#include "sdk/pf_event.h"

namespace fxhost {

class CompositionHost;

struct WindowPoint {
  double x = 0, y = 0;
};

// A source point (u, v) lands at (u xx + v yx + x, u xy + v yy + y): the
// layer's transform seen from the front, depth dropped as a 2D layer is
// composited.
struct LayerPlacement {
  double xx = 1, xy = 0, yx = 0, yy = 1, x = 0, y = 0;
};
bool operator==(const LayerPlacement& a, const LayerPlacement& b);

class WindowView {
 public:
  // A window of `width` x `height` pixels.
  WindowView(int width, int height, const LayerPlacement& placement, double zoom,
             WindowPoint pan = {});

  int width() const { return width_; }
  int height() const { return height_; }
  const LayerPlacement& placement() const { return placement_; }

  WindowPoint source_to_frame(WindowPoint source) const;
  // Nothing for a layer its transform squeezes to a line or a point.
  std::optional<WindowPoint> frame_to_source(WindowPoint frame) const;
  // The smallest rectangle of whole source pixels that holds every source
  // point the window shows; nothing where frame_to_source has no answer.
  std::optional<PF_Rect> source_shown() const;

  // The record's callbacks, with this view as their refcon: the view must
  // outlive every event that carries them.
  PF_EventCallbacks callbacks() const;

 private:
  int width_, height_;
  LayerPlacement placement_;
  double zoom_;
  WindowPoint pan_;
};

// The composition window over the whole composition at `zoom`, its effect
// layer placed as it is at `frame`. HostError for a zoom that is not a
// positive number.
WindowView composition_window(CompositionHost& composition, double frame, double zoom);

}  // namespace fxhost
