#pragma once
// The picture of one window: a Cairo image surface of the window's size in
// window pixels, on which the surface suite's calls land.
#include <string>

#include "host/drawing/cairo_handles.h"
#include "host/drawing/drawing_objects.h"
#include "host/drawing/rgba_image.h"

namespace fxhost {

// The largest side of a picture Cairo holds, in pixels.
inline constexpr int kMaxCanvasSide = 32767;

class Canvas {
 public:
  // Transparent black, or a copy of `background` at its size. HostError for
  // a size Cairo cannot hold or a background whose pixels miss its size.
  Canvas(int width, int height);
  explicit Canvas(const RgbaImage& background);

  // Off draws hard edges: a pixel is covered or not.
  void set_antialias(bool on);
  void stroke(const Pen& pen, const Path& path);
  void paint_rect(const DRAWBOT_ColorRGBA& color, const DRAWBOT_RectF32& rect);
  void draw_image(cairo_surface_t* image, float x, float y, float alpha);

  RgbaImage picture() const;
  // The picture as a PNG file's bytes.
  std::string png() const;

 private:
  CairoSurface surface_;
  CairoContext cr_;
};

}  // namespace fxhost
