/*
 * Draws the host's window pictures on a Cairo ARGB32 image surface through one context, optionally
 * starting from a straight-alpha background. It reads the result back as straight RGBA pixels or
 * PNG bytes. Pixels cross between the two formats through argb32's conversions, one native-endian
 * word per pixel, with rows found by Cairo's stride.
 */
#include "host/drawing/canvas.h"

#include <cstdint>
#include <cstring>

#include "host/core/host_error.h"
#include "host/drawing/argb32.h"

namespace fxhost {

namespace {
// Cairo's own limit on an image surface's side.

void set_source(cairo_t* cr, const DRAWBOT_ColorRGBA& c) {
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}
}  // namespace

Canvas::Canvas(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxCanvasSide || height > kMaxCanvasSide)
    throw HostError("a window of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels cannot be drawn on");
  // A surface that fails to be created leaves the context made on it in an error state, so the
  // single status check below covers both.
  surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cr_.reset(cairo_create(surface_.get()));
  if (cairo_status(cr_.get()) != CAIRO_STATUS_SUCCESS)
    throw HostError(std::string("no window picture: ") +
                    cairo_status_to_string(cairo_status(cr_.get())));
}

Canvas::Canvas(const RgbaImage& background) : Canvas(background.width, background.height) {
  if (background.pixels.size() !=
      static_cast<std::size_t>(background.width) * background.height * 4)
    throw HostError("a window background's pixels do not match its size");
  unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  // Rows are addressed by Cairo's stride, which may exceed width * 4. Each pixel is premultiplied
  // and stored as one native-endian word.
  for (int y = 0; y < background.height; ++y)
    for (int x = 0; x < background.width; ++x) {
      const std::uint8_t* p = background.at(x, y);
      const std::uint32_t word = premultiplied_argb32(p[0], p[1], p[2], p[3]);
      std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, &word, 4);
    }
  // Tells Cairo its surface memory was written directly, so it drops anything it cached of the old
  // contents.
  cairo_surface_mark_dirty(surface_.get());
}

void Canvas::set_antialias(bool on) {
  cairo_set_antialias(cr_.get(), on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Canvas::stroke(const Pen& pen, const Path& path) {
  cairo_t* cr = cr_.get();
  // Starts from an empty path so nothing left by an earlier call is stroked again; cairo_stroke
  // then consumes the path built here.
  cairo_new_path(cr);
  for (const PathStep& step : path) switch (step.kind) {
      case PathStep::Kind::move_to:
        cairo_move_to(cr, step.x, step.y);
        break;
      case PathStep::Kind::line_to:
        cairo_line_to(cr, step.x, step.y);
        break;
      case PathStep::Kind::rect:
        cairo_rectangle(cr, step.x, step.y, step.width, step.height);
        break;
    }
  set_source(cr, pen.color);
  cairo_set_line_width(cr, pen.width);
  cairo_stroke(cr);
}

void Canvas::paint_rect(const DRAWBOT_ColorRGBA& color, const DRAWBOT_RectF32& rect) {
  cairo_t* cr = cr_.get();
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.left, rect.top, rect.width, rect.height);
  set_source(cr, color);
  cairo_fill(cr);
}

void Canvas::draw_image(cairo_surface_t* image, float x, float y, float alpha) {
  cairo_set_source_surface(cr_.get(), image, x, y);
  // The image's top-left lands at (x, y); alpha scales its opacity, and 1 draws it unchanged.
  cairo_paint_with_alpha(cr_.get(), alpha);
}

RgbaImage Canvas::picture() const {
  // Flushes pending drawing so the raw data read below holds every operation done so far.
  cairo_surface_flush(surface_.get());
  RgbaImage out;
  out.width = cairo_image_surface_get_width(surface_.get());
  out.height = cairo_image_surface_get_height(surface_.get());
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  std::uint8_t* rgba = out.pixels.data();
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x, rgba += 4) {
      std::uint32_t word;
      std::memcpy(&word, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
      const auto straight = straight_rgba(word);
      std::memcpy(rgba, straight.data(), 4);
    }
  return out;
}

std::string Canvas::png() const {
  std::string bytes;
  // A lambda with no captures converts to Cairo's write function. Each chunk of the encoded PNG is
  // appended to the string passed as the closure.
  const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface_.get(), append, &bytes);
  if (status != CAIRO_STATUS_SUCCESS)
    throw HostError(std::string("cannot encode the window picture: ") +
                    cairo_status_to_string(status));
  return bytes;
}

}  // namespace fxhost
