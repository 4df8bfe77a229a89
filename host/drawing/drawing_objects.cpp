/*
 * Names the object kinds for rule messages, tells which kinds the effect itself must release, and
 * converts an effect's BGRA straight-alpha buffer into a new Cairo ARGB32 image surface that no
 * longer depends on that buffer.
 */
#include "host/drawing/drawing_objects.h"

#include <cstdint>
#include <cstring>

#include "host/drawing/argb32.h"

namespace fxhost {

const char* name_of(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::drawing_reference:
      return "drawing reference";
    case ObjectKind::supplier:
      return "supplier";
    case ObjectKind::surface:
      return "surface";
    case ObjectKind::pen:
      return "pen";
    case ObjectKind::path:
      return "path";
    case ObjectKind::image:
      return "image";
  }
  // Reached only for a value outside the enum's six named kinds.
  return "object";
}

bool is_released_by_effect(ObjectKind kind) {
  return kind == ObjectKind::pen || kind == ObjectKind::path || kind == ObjectKind::image;
}

CairoSurface image_from_bgra_straight(int width, int height, int row_bytes, const void* data) {
  CairoSurface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // Any creation failure, such as a side Cairo cannot hold or no memory, gives a null surface to
  // the caller.
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  unsigned char* out = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  const auto* in = static_cast<const std::uint8_t*>(data);
  for (int y = 0; y < height; ++y) {
    // Source rows advance by row_bytes and destination rows by Cairo's stride, and neither need
    // equal width * 4.
    const std::uint8_t* bgra = in + static_cast<std::ptrdiff_t>(y) * row_bytes;
    for (int x = 0; x < width; ++x, bgra += 4) {
      // Bytes 2, 1, 0 and 3 are the red, green, blue and alpha of a BGRA pixel.
      const std::uint32_t word = premultiplied_argb32(bgra[2], bgra[1], bgra[0], bgra[3]);
      std::memcpy(out + static_cast<std::ptrdiff_t>(y) * stride + x * 4, &word, 4);
    }
  }
  // Cairo has to be told that its pixel data was written directly before it draws from the
  // surface.
  cairo_surface_mark_dirty(image.get());
  return image;
}

}  // namespace fxhost
