/*
 * Declares the 3D Transform group and, nested inside it, the 2D Transform group. A separate
 * ParamAppender in each builder appends parameters in call order. Positions and anchors share one
 * pixel range, and the three scales are percentages that the sequence update later divides by 100.
 * Nesting depends on calling the 2D builder before the 3D group is closed.
 */
#include "plugin/deliverable/params/param_builders.h"
#include "plugin/params/param_appender.h"
#include "plugin/params/param_flags.h"

using namespace tolvek::param_flags;

namespace {
// Positions and anchors in 3D may go from -32767 to 32767 pixels, both as valid values and on the
// slider.
constexpr tolvek::ValueRange kPixels3D{-32767, 32767};
constexpr tolvek::ValueRange kPixels2D{-5000, 5000};
// Scale runs from -1000% to 1000%. Its default of 100 becomes a factor of 1.0 once the sequence
// update divides it by 100.
constexpr tolvek::ValueRange kScalePercent{-1000, 1000};
}  // namespace

PF_Err add_3d_transform_params(PF_InData* in_data, PF_OutData* out_data) {
  tolvek::ParamAppender add(in_data);
  add.group_start("3D Transform", 12, kCollapsed);
  add.fixed_slider("Position X", 13, kNotAnInput | kCollapsed, kPixels3D, kPixels3D, 0, 1);
  add.fixed_slider("Position Y", 14, kNotAnInput | kCollapsed, kPixels3D, kPixels3D, 0, 1);
  add.fixed_slider("Position Z", 15, kNotAnInput | kCollapsed, kPixels3D, kPixels3D, 0, 1);
  add.angle("Rotation X", 16, kNotAnInput | kCollapsed, 0);
  add.angle("Rotation Y", 17, kNotAnInput | kCollapsed, 0);
  add.angle("Rotation Z", 18, kNotAnInput | kCollapsed, 0);
  add.float_slider("Scale X", 1157, kNotAnInput, kScalePercent, kScalePercent, 100, 2,
                   PF_ValueDisplayFlag_PERCENT);
  add.float_slider("Scale Y", 1158, kNotAnInput, kScalePercent, kScalePercent, 100, 2,
                   PF_ValueDisplayFlag_PERCENT);
  add.float_slider("Scale Z", 1159, kNotAnInput, kScalePercent, kScalePercent, 100, 2,
                   PF_ValueDisplayFlag_PERCENT);
  add.fixed_slider("Anchor X", 21, kNotAnInput | kCollapsed, kPixels3D, kPixels3D, 0, 1);
  add.fixed_slider("Anchor Y", 22, kNotAnInput | kCollapsed, kPixels3D, kPixels3D, 0, 1);
  add.fixed_slider("Anchor Z", 23, kNotAnInput | kCollapsed, kPixels3D, kPixels3D, 0, 1);
  // Stops here on an earlier error, so that the 2D group is not appended after parameters that
  // failed.
  if (add.result() != PF_Err_NONE) return add.result();
  // The 2D group is appended while the 3D group is still open, which makes it a child of 3D
  // Transform.
  if (PF_Err err = add_2d_transform_params(in_data, out_data)) return err;
  // Closes the 3D group only after the 2D group has closed, so that the two groups nest rather
  // than overlap.
  add.group_end(19);
  return add.result();
}

PF_Err add_2d_transform_params(PF_InData* in_data, PF_OutData*) {
  tolvek::ParamAppender add(in_data);
  add.group_start("2D Transform", 1160, 0);
  // Tie to layer starts checked. Its label reads "Use layer transform". While it is on, the smart
  // render attaches the tie-to-layer expressions to the 2D position and anchor.
  add.checkbox("Tie to layer", 1161, kNotAnInput | kSupervise | kCannotTimeVary, true,
               "Use layer transform");
  add.float_slider("Position X", 1162, kNotAnInput, kPixels2D, kPixels2D, 0, 2);
  add.float_slider("Position Y", 1163, kNotAnInput, kPixels2D, kPixels2D, 0, 2);
  add.float_slider("Anchor X", 1164, kNotAnInput, kPixels2D, kPixels2D, 0, 2);
  add.float_slider("Anchor Y", 1165, kNotAnInput, kPixels2D, kPixels2D, 0, 2);
  add.group_end(1166);
  return add.result();
}
