#pragma once
// Values of checked-out parameters, read by index as the host stores each
// kind: float sliders as doubles, fixed sliders and angles as 16.16 fixed
// point, checkboxes, popups and integer sliders as integers.
#include <cstdint>

#include "sdk/pf_params.h"
#include "surface/point3d.h"

namespace tolvek {

inline bool read_checkbox_param(PF_ParamDef* const params[], int index) {
  return params[index]->u.bd.value != 0;
}

inline double read_float_param(PF_ParamDef* const params[], int index) {
  return params[index]->u.fs_d.value;
}

inline float read_float_param_as_float(PF_ParamDef* const params[], int index) {
  return static_cast<float>(params[index]->u.fs_d.value);
}

// A fixed slider or an angle (degrees).
inline double read_fixed_param(PF_ParamDef* const params[], int index) {
  return params[index]->u.fd.value / 65536.0;
}

inline std::int32_t read_slider_param(PF_ParamDef* const params[], int index) {
  return params[index]->u.sd.value;
}

// The popup's choice as a 0-based position among `choices`; a value outside
// them counts as the first.
inline int read_popup_choice(PF_ParamDef* const params[], int index, int choices) {
  const A_long value = params[index]->u.pd.value;
  return value >= 1 && value <= choices ? value - 1 : 0;
}

// The float sliders at index, index + 1 and index + 2.
Point3d read_float_triple_params(PF_ParamDef* const params[], int index);
// The angles at index, index + 1 and index + 2, in degrees.
Point3d read_angle_triple_params(PF_ParamDef* const params[], int index);

// Popup choices looked up in a table of `N` values.
template <typename T, int N>
T lookup_popup(PF_ParamDef* const params[], int index, const T (&table)[N]) {
  return table[read_popup_choice(params, index, N)];
}

}  // namespace tolvek
