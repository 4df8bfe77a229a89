#pragma once
// The parameter array the host passes with a command at one frame: every
// parameter's value at that time (keyframes interpolated, expressions
// applied), the input layer's pixels at the composition's depth. Values the
// host made for the call (interpolated arbitrary data) are given back when
// the array goes; what the effect changed is taken back first.
#include <cstddef>
#include <vector>

#include "host/composition/composition_host.h"
#include "host/effect/arbitrary_data.h"
#include "host/effect/effect_instance.h"

namespace fxhost {

class ParamArray {
 public:
  ParamArray(EffectInstance& instance, CompositionHost& composition, ArbitraryData& arbitrary,
             A_long frame);
  ~ParamArray();
  ParamArray(const ParamArray&) = delete;
  ParamArray& operator=(const ParamArray&) = delete;

  PF_ParamDef** pointers() { return pointers_.data(); }
  // After a command that may change values (the user's change): each
  // parameter the effect marked changed becomes the instance's value at the
  // frame (the keyframe there when it has keyframes).
  void take_changes();

 private:
  EffectInstance& instance_;
  ArbitraryData& arbitrary_;
  A_long frame_, time_;
  std::vector<PF_ParamDef> defs_;
  std::vector<PF_Handle> owned_;  // by index: handles the host made for this call
  std::vector<PF_ParamDef*> pointers_;
};

}  // namespace fxhost
