#pragma once
// What the effect's drawing references stand for: the window's drawing
// reference, supplier and surface, and the pens, paths and images the
// supplier makes, which the effect must release.
#include <vector>

#include "host/drawing/cairo_handles.h"
#include "sdk/drawbot_suites.h"

namespace fxhost {

enum class ObjectKind { drawing_reference, supplier, surface, pen, path, image };
const char* name_of(ObjectKind kind);
// Pens, paths and images: what ReleaseObject takes.
bool is_released_by_effect(ObjectKind kind);

struct Pen {
  DRAWBOT_ColorRGBA color;
  float width;
};

struct PathStep {
  enum class Kind { move_to, line_to, rect };
  Kind kind;
  float x, y, width, height;  // width and height of a rect only
};
using Path = std::vector<PathStep>;

// A 32-bit BGRA straight-alpha buffer copied into Cairo's premultiplied
// pixels, so the effect may free its buffer at once; null when Cairo has no
// memory for it.
CairoSurface image_from_bgra_straight(int width, int height, int row_bytes, const void* data);

}  // namespace fxhost
