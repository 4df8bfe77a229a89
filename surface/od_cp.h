#pragma once
// One grid cell: a control point with its four tangent handles.
#include <array>
#include <cstdint>

#include "surface/cp_handle.h"

// Slots of a cell's handles.
enum CpSlot : int {
  kCpPosition = 0,
  kCpMinusU = 1,
  kCpPlusU = 2,
  kCpMinusV = 3,
  kCpPlusV = 4,
};
constexpr int kCpSlotCount = 5;

struct OD_Cp {
  // A locked cell refuses edits; nothing in the system sets it, but copies
  // and interpolation carry it over.
  bool locked = false;
  // Some handle is selected, as of the last set_handle_selected.
  bool any_selected = false;
  std::uint8_t reserved[2]{};
  std::array<CpHandle, kCpSlotCount> handles{};

  // Read access, unchecked: slot must be 0 to 4.
  const CpHandle& get_handle(int slot) const { return handles[slot]; }
  // Write access: the handle itself, or while the cell is locked a scratch
  // copy whose changes are dropped. Valid until the next call on this thread.
  CpHandle& edit_handle(int slot);

  bool has_selection() const { return any_selected; }
  void set_handle_selected(int slot, bool selected);

  bool equals(const OD_Cp& other) const;
  // Flags from the first cell, every coordinate a + (b - a) * t.
  void init_interpolated(const OD_Cp& first, const OD_Cp& second, float t);
};
static_assert(sizeof(OD_Cp) == 4 + kCpSlotCount * sizeof(CpHandle), "no hidden padding");
