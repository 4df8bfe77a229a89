/*
 * Rebuilds a parameter's value from the definition the effect declared, taking only the value from
 * `written` and fitting it to the declared range, so anything else the effect changed in the union
 * is dropped. The local helper clamps only an ordered range. A reversed range leaves the value as
 * written.
 */
#include "host/composition/param_range.h"

#include <algorithm>
#include <cmath>

namespace fxhost {

namespace {
template <typename T>
T within(T v, T low, T high) {
  return low <= high ? std::clamp(v, low, high) : v;
}
}  // namespace

std::optional<PF_ParamDefUnion> within_declared_range(const PF_ParamDef& declared,
                                                      const PF_ParamDefUnion& written) {
  PF_ParamDefUnion u = declared.u;
  switch (declared.param_type) {
    case PF_Param_SLIDER:
      u.sd.value = within(written.sd.value, u.sd.valid_min, u.sd.valid_max);
      return u;
    case PF_Param_FIX_SLIDER:
      u.fd.value = within(written.fd.value, u.fd.valid_min, u.fd.valid_max);
      return u;
    case PF_Param_ANGLE:
      // An angle declared without a range (both ends 0) takes any angle.
      u.ad.value = u.ad.valid_min == u.ad.valid_max
                       ? written.ad.value
                       : within(written.ad.value, u.ad.valid_min, u.ad.valid_max);
      return u;
    case PF_Param_FLOAT_SLIDER:
      // A NaN is refused outright, since a clamp would pass it through unchanged; infinities clamp
      // to the ends.
      if (std::isnan(written.fs_d.value)) return std::nullopt;
      u.fs_d.value = within(written.fs_d.value, double(u.fs_d.valid_min), double(u.fs_d.valid_max));
      return u;
    case PF_Param_POPUP:
      // Popup choices count from 1: with 3 choices, 0 becomes 1 and 7 becomes 3.
      u.pd.value = within(written.pd.value, A_long(1), A_long(u.pd.num_choices));
      return u;
    case PF_Param_CHECKBOX:
      u.bd.value = written.bd.value != 0 ? 1 : 0;
      return u;
    default:
      return written;
  }
}

}  // namespace fxhost
