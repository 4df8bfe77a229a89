#pragma once
// Grid handles and points placed on the window, and the boxes around them
// that the editor draws and hit-tests.
#include <cstdint>

#include "scene/effect_sequence_data.h"
#include "sdk/pf_event.h"
#include "surface/od_cp.h"
#include "surface/point3d.h"

namespace tolvek {

struct WindowPoint {
  std::int16_t x;
  std::int16_t y;
  bool in_front;
};

struct WindowBox {
  PF_Rect rect;
  bool in_front;
};

// Drawn boxes are 12 px; hit tests use twice that.
constexpr int kDrawScale = 1;
constexpr int kHitScale = 2;

// A grid handle (normalised) on the window, with the composition as viewport.
WindowPoint project_handle_to_frame(const PF_EventExtra& event, const EffectSequenceData& record,
                                    const CpHandle& handle);
// The box of half-width 6 x scale around a handle of a cell.
WindowBox get_handle_rect(const PF_EventExtra& event, const EffectSequenceData& record,
                          const OD_Cp& cell, int slot, int scale);
// The 12-px box around a layer-space point.
WindowBox get_point_rect(const PF_EventExtra& event, const EffectSequenceData& record,
                         const Point3d& point);

// Each side moved inwards by f/2 of the box's size (truncated); a negative f
// grows the box.
PF_Rect shrink_rect(const PF_Rect& rect, float f);
// left <= right and top <= bottom.
PF_Rect normalize_rect(const PF_Rect& rect);
// Right and bottom are outside.
bool is_point_in_rect(const PF_Point& point, const PF_Rect& rect);

}  // namespace tolvek
