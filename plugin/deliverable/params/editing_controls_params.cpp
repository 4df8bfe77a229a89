/*
 * Appends the Editing Controls group. It first nests an Auto Tangents group with a switch, a
 * tension percent, four bias angles and two opposite-bias checkboxes. After that group closes, it
 * adds the Manipulation and Tangent Alignment popups.
 */
#include "plugin/deliverable/params/param_builders.h"
#include "plugin/params/param_appender.h"
#include "plugin/params/param_flags.h"

using namespace tolvek::param_flags;

PF_Err add_editing_controls_params(PF_InData* in_data, PF_OutData*) {
  tolvek::ParamAppender add(in_data);
  add.group_start("Editing Controls", 6, kCollapsed);
  add.group_start("Auto Tangents", 1231, 0);
  // Enable is supervised and can't vary over time.
  add.checkbox("Enable", 1225, kSupervise | kCannotTimeVary, false, "");
  add.float_slider("Tangent Tension", 1226, 0, {-100, 100}, {-100, 100}, 0, 2,
                   PF_ValueDisplayFlag_PERCENT);
  add.angle("Rows Endpoints Bias", 1227, 0, 0);
  add.angle("Rows Midpoints Bias", 1228, 0, 0);
  add.angle("Cols Endpoints Bias", 1229, 0, 0);
  add.angle("Cols Midpoints Bias", 1230, 0, 0);
  add.checkbox("Rows Endpoint Opposite Bias", 1233, kCannotTimeVary, false, "");
  add.checkbox("Cols Endpoint Opposite Bias", 1234, kCannotTimeVary, false, "");
  // Stored projects know this end by its start's id.
  add.group_end(1231);
  add.popup("Manipulation", 8, kNotAnInput | kCollapsed | kCannotInterp,
            {"X,Y,Z", "X only", "Y only", "Z only"}, 1);
  // Popup choices count from 1, so the default 2 selects On, while Manipulation's default 1
  // selects X,Y,Z.
  add.popup("Tangent Alignment", 9, kNotAnInput | kCollapsed | kCannotInterp, {"Off", "On"}, 2);
  add.group_end(10);
  return add.result();
}
