/*
 * Declares the deformation group's controls in the order they appear, between a group start and a
 * group end, through one ParamAppender whose status becomes the result. The box's position and
 * size sliders share one range for both their valid and slider limits, while the amplitude accepts
 * more than its slider shows. A throwing wrapper turns a non-zero status into an exception.
 */
#include "plugin/params/param_appender.h"
#include "plugin/params/param_flags.h"
#include "plugin/suite_handler.h"
#include "plugin/variant/params/variant_param_builders.h"

using namespace tolvek::param_flags;

namespace {
// Composition pixels from the composition's centre.
constexpr tolvek::ValueRange kBoxPosition{-30000, 30000};
// Sizes run from 100 to 30000 composition pixels on every axis.
constexpr tolvek::ValueRange kBoxSize{100, 30000};
}  // namespace

PF_Err add_deformation_params(PF_InData* in_data, PF_OutData*) {
  tolvek::ParamAppender add(in_data);
  add.group_start("Deformation", 1213, 0);
  add.checkbox("Show Deformation Box", 1214, kNotAnInput | kCannotTimeVary, false, "");
  // Positions default to 0, which places the box at the composition's centre; two decimal places.
  add.float_slider("Box Position X", 1215, kNotAnInput, kBoxPosition, kBoxPosition, 0, 2);
  add.float_slider("Box Position Y", 1216, kNotAnInput, kBoxPosition, kBoxPosition, 0, 2);
  add.float_slider("Box Position Z", 1217, kNotAnInput, kBoxPosition, kBoxPosition, 0, 2);
  // Defaults give a box of 2000 × 2000 × 1000 pixels.
  add.float_slider("Box Size X", 1218, kNotAnInput, kBoxSize, kBoxSize, 2000, 2);
  add.float_slider("Box Size Y", 1219, kNotAnInput, kBoxSize, kBoxSize, 2000, 2);
  add.float_slider("Box Size Z", 1220, kNotAnInput, kBoxSize, kBoxSize, 1000, 2);
  add.popup("Deformation Type", 1247, kNotAnInput, {"Twist", "Bend", "Bulge"}, 1);
  // The slider stops at 200 %; stronger deformations are typed in.
  add.float_slider("Amplitude", 1248, kNotAnInput, {-100, 400}, {-100, 200}, 0, 2,
                   PF_ValueDisplayFlag_PERCENT);
  add.group_end(1224);
  // Carries the appender's status back, so any failure while declaring shows up here rather than
  // at each call.
  return add.result();
}

// Returns PF_Err_NONE only when the builder succeeded; any other result leaves as an exception.
PF_Err add_deformation_params_or_throw(PF_InData* in_data, PF_OutData* out_data) {
  tolvek::throw_on_host_error(add_deformation_params(in_data, out_data));
  return PF_Err_NONE;
}
