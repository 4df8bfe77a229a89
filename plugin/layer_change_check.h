#pragma once
// Whether the layer a layer parameter shows ("Displace Layer" in both
// deliverables) changed since the check recorded it, so that work made from
// an unchanged layer can be kept. It records the host's state token of the
// parameter, the time, and the layer's fingerprint, bit depth and size, and
// later compares: another depth or size is a change; at another time the
// layer's pixels may differ under the same token, so the fingerprint is
// taken again and a different one is a change; otherwise the host's
// comparison of the two tokens decides.
#include <cstdint>

#include "core/array_accessor.h"
#include "sdk/pf_effect.h"
#include "sdk/pf_param_utils_suite.h"

namespace tolvek {

class LayerChangeCheck {
 public:
  explicit LayerChangeCheck(PF_ParamIndex param_index) : param_index_(param_index) {}

  // Both ask the host through "PF Param Utils Suite" version 3: a host
  // error is thrown as PFErrException, a suite that cannot be had as the
  // plain code 516. Before the first record() every layer is a change.
  void record(const PF_InData* in_data, const I2dArrayAccessor& layer);
  bool changed(const PF_InData* in_data, const I2dArrayAccessor& layer) const;

 private:
  PF_ParamIndex param_index_;
  bool recorded_ = false;
  PF_State state_{};
  A_long time_ = 0;
  A_u_long time_scale_ = 0;
  std::uint32_t fingerprint_ = 0;
  int bit_depth_ = 0;
  std::uint64_t width_ = 0;
  std::uint64_t height_ = 0;
};

}  // namespace tolvek
