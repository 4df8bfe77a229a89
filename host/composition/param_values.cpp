/*
 * Converts effect parameter values between the SDK's stored forms and the plain double vectors
 * that expressions work with. expression_value_of reads a definition in user units: 16.16 values
 * through from_fixed, colour channels divided by 255, a checkbox as 0 or 1. param_value_from goes
 * the other way. It starts from the definition's own union and overwrites only the value fields,
 * rounding and clamping to the declared range and, for fixed numbers, to what 16.16 can hold.
 */
#include "host/composition/param_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fxhost {

namespace {
// The largest magnitude a 16.16 number holds.
constexpr double kFixedLimit = 32767.99998;

double within(double v, double low, double high) {
  return low <= high ? std::clamp(v, low, high) : v;
}

A_long whole(double v, double low, double high) {
  // Clamped before rounding: 4.6 in a slider of 0 to 10 gives 5, and 12 gives 10.
  return static_cast<A_long>(std::lround(within(v, low, high)));
}

PF_Fixed fixed(double v, double low, double high) {
  // The second clamp keeps to_fixed in range even for the infinite bounds that unranged angles and
  // points pass.
  return to_fixed(within(within(v, low, high), -kFixedLimit, kFixedLimit));
}

// 0.5 becomes 127.5, which lround takes to 128; values outside 0 to 1 are pinned first.
A_u_char channel(double v) { return static_cast<A_u_char>(std::lround(within(v, 0, 1) * 255)); }
}  // namespace

std::optional<Values> expression_value_of(const PF_ParamDef& def) {
  const PF_ParamDefUnion& u = def.u;
  switch (def.param_type) {
    case PF_Param_SLIDER:
      return Values{double(u.sd.value)};
    case PF_Param_FIX_SLIDER:
      return Values{from_fixed(u.fd.value)};
    case PF_Param_ANGLE:
      return Values{from_fixed(u.ad.value)};
    case PF_Param_FLOAT_SLIDER:
      return Values{u.fs_d.value};
    case PF_Param_CHECKBOX:
      return Values{u.bd.value ? 1.0 : 0.0};
    case PF_Param_POPUP:
      return Values{double(u.pd.value)};
    case PF_Param_COLOR:
      return Values{u.cd.value.red / 255.0, u.cd.value.green / 255.0, u.cd.value.blue / 255.0,
                    u.cd.value.alpha / 255.0};
    case PF_Param_POINT:
      return Values{from_fixed(u.td.x_value), from_fixed(u.td.y_value)};
    default:
      return std::nullopt;
  }
}

PF_ParamDefUnion param_value_from(const PF_ParamDef& def, const Values& v) {
  PF_ParamDefUnion u = def.u;
  // Infinite bounds pass within's ordered test and clamp nothing, leaving only the 16.16 limit.
  constexpr double kAny = std::numeric_limits<double>::infinity();
  switch (def.param_type) {
    case PF_Param_SLIDER:
      u.sd.value = whole(v.at(0), u.sd.valid_min, u.sd.valid_max);
      break;
    case PF_Param_FIX_SLIDER:
      u.fd.value = fixed(v.at(0), from_fixed(u.fd.valid_min), from_fixed(u.fd.valid_max));
      break;
    case PF_Param_ANGLE:
      // An angle declared without a range (both ends 0) takes any angle.
      u.ad.value = u.ad.valid_min == u.ad.valid_max
                       ? fixed(v.at(0), -kAny, kAny)
                       : fixed(v.at(0), from_fixed(u.ad.valid_min), from_fixed(u.ad.valid_max));
      break;
    case PF_Param_FLOAT_SLIDER:
      u.fs_d.value = within(v.at(0), u.fs_d.valid_min, u.fs_d.valid_max);
      break;
    case PF_Param_CHECKBOX:
      u.bd.value = v.at(0) != 0 ? 1 : 0;
      break;
    case PF_Param_POPUP:
      u.pd.value = whole(v.at(0), 1, u.pd.num_choices);
      break;
    case PF_Param_COLOR:
      u.cd.value.red = channel(v.at(0));
      u.cd.value.green = channel(v.at(1));
      u.cd.value.blue = channel(v.at(2));
      u.cd.value.alpha = channel(v.at(3));
      break;
    case PF_Param_POINT:
      u.td.x_value = fixed(v.at(0), -kAny, kAny);
      u.td.y_value = fixed(v.at(1), -kAny, kAny);
      break;
    default:
      break;
  }
  return u;
}

}  // namespace fxhost
