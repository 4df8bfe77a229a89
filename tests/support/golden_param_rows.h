/*
 * Builds GoldenParam rows from short positional argument lists, so each table entry fits on one
 * line. `base` fills the fields every row has, and each maker sets the type and the fields its
 * type's check reads. The makers build on one another: `flt` and `sld` start from `fix` and
 * overwrite its type, and `cp` starts from `flt`. A range or default set in `fix` therefore
 * carries into those rows.
 */
#pragma once
// Short makers for the rows of a golden parameter table, one per parameter
// type, so that each table reads as the list of parameters it is.
#include "support/golden_param_table.h"

namespace golden_rows {

inline GoldenParam base(int i, const char* label, PF_ParamType type, A_long id, A_long flags) {
  GoldenParam g;
  g.index = i;
  g.label = label;
  g.type = type;
  g.id = id;
  g.flags = flags;
  return g;
}
inline GoldenParam gs(int i, const char* label, A_long id, A_long flags) {
  return base(i, label, PF_Param_GROUP_START, id, flags);
}
inline GoldenParam ge(int i, A_long id) { return base(i, "", PF_Param_GROUP_END, id, 0); }
inline GoldenParam fix(int i, const char* label, A_long id, A_long flags, double vmin, double vmax,
                       double smin, double smax, double dephault, int precision) {
  GoldenParam g = base(i, label, PF_Param_FIX_SLIDER, id, flags);
  g.valid_min = vmin, g.valid_max = vmax, g.slider_min = smin, g.slider_max = smax;
  g.dephault = dephault, g.precision = precision;
  return g;
}
// Passed as the last argument of `flt` so that a row reads kPercent rather than a bare true; it
// makes the comparison expect the percent display flag.
constexpr bool kPercent = true;
inline GoldenParam flt(int i, const char* label, A_long id, A_long flags, double vmin, double vmax,
                       double smin, double smax, double dephault, int precision,
                       bool percent = false) {
  GoldenParam g = fix(i, label, id, flags, vmin, vmax, smin, smax, dephault, precision);
  // Replaces the FIX_SLIDER type that `fix` set; the range, default and precision stay as `fix`
  // filled them.
  g.type = PF_Param_FLOAT_SLIDER;
  g.percent = percent;
  return g;
}
// A control-point coordinate: symmetric range, the "not set" marker default.
inline GoldenParam cp(int i, const char* label, A_long id, double limit) {
  return flt(i, label, id, 0x40, -limit, limit, -limit, limit, 0.000143f, 2);
}
inline GoldenParam sld(int i, const char* label, A_long id, A_long flags, double vmin, double vmax,
                       double smin, double smax, double dephault) {
  // Precision 0 is stored, but the comparison never reads precision for integer sliders.
  GoldenParam g = fix(i, label, id, flags, vmin, vmax, smin, smax, dephault, 0);
  g.type = PF_Param_SLIDER;
  return g;
}
inline GoldenParam ang(int i, const char* label, A_long id, A_long flags, double degrees) {
  GoldenParam g = base(i, label, PF_Param_ANGLE, id, flags);
  g.dephault = degrees;
  return g;
}
inline GoldenParam cbx(int i, const char* label, A_long id, A_long flags, bool on,
                       const char* box) {
  GoldenParam g = base(i, label, PF_Param_CHECKBOX, id, flags);
  // The default is held as a double, 1 or 0, and compared after a cast to A_long.
  g.dephault = on ? 1 : 0;
  g.box_label = box;
  return g;
}
inline GoldenParam pop(int i, const char* label, A_long id, A_long flags,
                       std::vector<std::string> choices, int dephault) {
  GoldenParam g = base(i, label, PF_Param_POPUP, id, flags);
  g.choices = std::move(choices);
  g.dephault = dephault;
  return g;
}
inline GoldenParam lay(int i, const char* label, A_long id, A_long flags) {
  return base(i, label, PF_Param_LAYER, id, flags);
}
inline GoldenParam col(int i, const char* label, A_long id, A_long flags, int r, int g, int b) {
  GoldenParam p = base(i, label, PF_Param_COLOR, id, flags);
  p.rgb = {r, g, b};
  return p;
}
// Takes a finished row and adds a custom UI with the given size; in the table it wraps `base` for
// the rows that no maker builds.
inline GoldenParam custom(GoldenParam g, int width, int height) {
  g.ui_flags = PF_PUI_CONTROL;
  g.ui_width = width;
  g.ui_height = height;
  return g;
}

}  // namespace golden_rows
