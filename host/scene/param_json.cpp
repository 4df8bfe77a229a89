/*
 * Converts an effect parameter's value between the SDK's PF_ParamDefUnion and its scene JSON form.
 * param_from_json copies the definition's union and replaces only the value, after checking it
 * against the definition's valid range through the json_fields readers; param_to_json writes the
 * same JSON shapes back. has_scene_value lists the eight types both switches handle.
 */
#include "host/scene/param_json.h"

#include <cmath>
#include <limits>

#include "host/scene/scene_error.h"

namespace fxhost {

namespace {
// The range a signed 16.16 value holds; fixed_from narrows every requested range to it, so a
// request for any value becomes these bounds.
constexpr double kFixedMin = -32768.0;
constexpr double kFixedMax = 32767.99998;

// A 16.16 value from a decimal: within the range and representable, else
// refused.
PF_Fixed fixed_from(const Json& v, const std::string& path, double low, double high) {
  return to_fixed(read_number(v, path, std::max(low, kFixedMin), std::min(high, kFixedMax)));
}

// Fixed-point numbers print as the shortest decimal that reads back.
double decimal(PF_Fixed f) {
  const double exact = from_fixed(f);
  // Tries one to six decimal places and keeps the first that converts back to the same fixed
  // value: 6554/65536 is exactly 0.100006103515625, and prints as 0.1 when to_fixed(0.1) gives
  // 6554 again.
  for (int digits = 1; digits <= 6; ++digits) {
    const double scale = std::pow(10.0, digits);
    const double rounded = std::round(exact * scale) / scale;
    if (to_fixed(rounded) == f) return rounded;
  }
  // No rounding read back, so the exact value is printed.
  return exact;
}
}  // namespace

bool has_scene_value(PF_ParamType type) {
  switch (type) {
    case PF_Param_SLIDER:
    case PF_Param_FIX_SLIDER:
    case PF_Param_ANGLE:
    case PF_Param_CHECKBOX:
    case PF_Param_COLOR:
    case PF_Param_POINT:
    case PF_Param_POPUP:
    case PF_Param_FLOAT_SLIDER:
      return true;
    default:
      return false;
  }
}

PF_ParamDefUnion param_from_json(const PF_ParamDef& def, const Json& v, const std::string& path) {
  // Copying the definition keeps its ranges and every field other than the value.
  PF_ParamDefUnion u = def.u;
  // Passed as both bounds, it leaves only the 16.16 limits in force.
  constexpr double kAny = std::numeric_limits<double>::max();
  switch (def.param_type) {
    case PF_Param_SLIDER:
      u.sd.value = static_cast<A_long>(read_integer(v, path, u.sd.valid_min, u.sd.valid_max));
      break;
    case PF_Param_FIX_SLIDER:
      u.fd.value = fixed_from(v, path, from_fixed(u.fd.valid_min), from_fixed(u.fd.valid_max));
      break;
    case PF_Param_ANGLE:
      // An angle declared without a range takes any angle a 16.16 holds.
      u.ad.value =
          u.ad.valid_min == u.ad.valid_max
              ? fixed_from(v, path, -kAny, kAny)
              : fixed_from(v, path, from_fixed(u.ad.valid_min), from_fixed(u.ad.valid_max));
      break;
    case PF_Param_FLOAT_SLIDER:
      u.fs_d.value = read_number(v, path, u.fs_d.valid_min, u.fs_d.valid_max);
      break;
    case PF_Param_CHECKBOX:
      u.bd.value = read_bool(v, path) ? 1 : 0;
      break;
    case PF_Param_POPUP:
      // Popup choices count from 1, so a popup of 3 choices takes 1, 2 or 3.
      u.pd.value = static_cast<A_long>(read_integer(v, path, 1, u.pd.num_choices));
      break;
    case PF_Param_COLOR: {
      if (!v.is_array() || v.size() != 4)
        throw SceneError(path, "expected an array of 4 integers (red, green, blue, alpha)");
      A_u_char c[4];
      for (std::size_t i = 0; i < 4; ++i)
        c[i] = static_cast<A_u_char>(read_integer(v[i], element_path(path, i), 0, 255));
      // The JSON order is red, green, blue, alpha; PF_Pixel's members are alpha, red, green, blue,
      // so c[3] comes first in the initializer.
      u.cd.value = PF_Pixel{c[3], c[0], c[1], c[2]};
      break;
    }
    case PF_Param_POINT: {
      if (!v.is_array() || v.size() != 2) throw SceneError(path, "expected an array of 2 numbers");
      u.td.x_value = fixed_from(v[0], element_path(path, 0), -kAny, kAny);
      u.td.y_value = fixed_from(v[1], element_path(path, 1), -kAny, kAny);
      break;
    }
    default:
      // Only the types has_scene_value accepts carry a scene value.
      throw SceneError(path, "this parameter holds no value");
  }
  return u;
}

Json param_to_json(const PF_ParamDef& def, const PF_ParamDefUnion& u) {
  switch (def.param_type) {
    case PF_Param_SLIDER:
      return u.sd.value;
    case PF_Param_FIX_SLIDER:
      return decimal(u.fd.value);
    case PF_Param_ANGLE:
      return decimal(u.ad.value);
    case PF_Param_FLOAT_SLIDER:
      return u.fs_d.value;
    case PF_Param_CHECKBOX:
      // Any nonzero stored value reads as true.
      return u.bd.value != 0;
    case PF_Param_POPUP:
      return u.pd.value;
    case PF_Param_COLOR:
      return Json::array({u.cd.value.red, u.cd.value.green, u.cd.value.blue, u.cd.value.alpha});
    case PF_Param_POINT:
      return Json::array({decimal(u.td.x_value), decimal(u.td.y_value)});
    default:
      // A parameter with no scene value gives JSON null.
      return nullptr;
  }
}

}  // namespace fxhost
