#pragma once
// Every effect parameter checked out at one time, as one parameter array,
// and checked back in together when the last holder lets go. A frame's
// inputs hold it, so that the values and layer pixels they point into stay
// valid while they live.
#include <list>
#include <vector>

#include "sdk/pf_effect.h"

namespace tolvek {

// One checked-out parameter; checks it back in on release, ignoring the
// host's answer (there is nothing left to do about it then).
class ParamCheckoutGuard {
 public:
  ParamCheckoutGuard(PF_ParamDef* param, const PF_InData* in_data)
      : param_(param), in_data_(in_data) {}
  ~ParamCheckoutGuard() { in_data_->inter.checkin_param(in_data_->effect_ref, param_); }
  ParamCheckoutGuard(const ParamCheckoutGuard&) = delete;
  ParamCheckoutGuard& operator=(const ParamCheckoutGuard&) = delete;

 private:
  PF_ParamDef* param_;
  const PF_InData* in_data_;
};

class ScopedCheckoutAll {
 public:
  // Checks out indices 0 (1 without the input layer) to count - 1 at the
  // in-data's current time, in increasing order. A host error is thrown as
  // PFErrException after the parameters already out are checked back in.
  // The in-data must outlive the checkout.
  ScopedCheckoutAll(const PF_InData* in_data, int count, bool include_input);
  ScopedCheckoutAll(const ScopedCheckoutAll&) = delete;
  ScopedCheckoutAll& operator=(const ScopedCheckoutAll&) = delete;

  // One entry per index; null for a parameter not checked out.
  PF_ParamDef** param_array() { return pointers_.data(); }

 private:
  std::vector<PF_ParamDef> definitions_;
  std::vector<PF_ParamDef*> pointers_;
  // Declared last, so that the parameters go back before their storage.
  std::list<ParamCheckoutGuard> guards_;
};

}  // namespace tolvek
