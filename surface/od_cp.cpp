/*
 * All changes to handles go through edit_handle and set_handle_selected, and both honour `locked`.
 * equals compares flags exactly and coordinates within a tolerance. init_interpolated blends
 * coordinates and copies flags.
 */
#include "surface/od_cp.h"

#include <cmath>

CpHandle& OD_Cp::edit_handle(int slot) {
  if (!locked) return handles[slot];
  // A locked call returns this per-thread copy, which the next locked call on the same thread
  // overwrites.
  thread_local CpHandle scratch;
  scratch = handles[slot];
  return scratch;
}

void OD_Cp::set_handle_selected(int slot, bool selected) {
  if (locked) return;
  handles[slot].selected = selected;
  // The flag is recomputed over all five handles. Deselecting one handle therefore leaves it true
  // while another handle stays selected.
  any_selected = false;
  for (const CpHandle& h : handles) any_selected = any_selected || h.selected;
}

namespace {
constexpr float kCoordinateTolerance = 1e-6f;

// Absolute tolerance: 1.0 and 1.0000005 match, while 0.5 and 0.500002 do not.
bool coordinates_match(float a, float b) { return std::fabs(a - b) <= kCoordinateTolerance; }

bool handles_equal(const CpHandle& a, const CpHandle& b) {
  return a.enabled == b.enabled && a.selected == b.selected && coordinates_match(a.x, b.x) &&
         coordinates_match(a.y, b.y) && coordinates_match(a.z, b.z);
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

bool OD_Cp::equals(const OD_Cp& other) const {
  // The reserved bytes take no part in the comparison.
  if (any_selected != other.any_selected || locked != other.locked) return false;
  for (int slot = 0; slot < kCpSlotCount; ++slot)
    if (!handles_equal(handles[slot], other.handles[slot])) return false;
  return true;
}

void OD_Cp::init_interpolated(const OD_Cp& first, const OD_Cp& second, float t) {
  locked = first.locked;
  any_selected = first.any_selected;
  for (int slot = 0; slot < kCpSlotCount; ++slot) {
    const CpHandle& a = first.handles[slot];
    const CpHandle& b = second.handles[slot];
    CpHandle& out = handles[slot];
    out.enabled = a.enabled;
    out.selected = a.selected;
    out.x = lerp(a.x, b.x, t);
    out.y = lerp(a.y, b.y, t);
    out.z = lerp(a.z, b.z, t);
  }
}
