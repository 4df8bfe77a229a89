#pragma once
// The parameter array the host passes with a command at one frame: every
// parameter's value at that time (keyframes interpolated, expressions
// applied), the input layer's pixels at the composition's depth. Values the
// host made for the call (interpolated arbitrary data) are given back when
// the array goes; what the effect changed is taken back first.
#include <cstddef>
#include <vector>

#include "host/composition/composition_host.h"
#include "host/core/rule_log.h"
#include "host/effect/arbitrary_data.h"
#include "host/effect/effect_instance.h"

namespace fxhost {

// One parameter as the host hands it to the effect at `time` (the
// composition's time units; `frame` the same instant in frames): keyframes
// interpolated, its expression applied (a layer parameter without its
// pixels). `owned` receives a handle the host made for it, else nullptr.
PF_ParamDef param_at(EffectInstance& instance, CompositionHost& composition, std::size_t index,
                     A_long time, double frame, PF_Handle& owned);

// The pixels a layer parameter delivers: the effect's layer for the input
// (index 0); for another, the layer its value names in `dephault` (the
// composition's layers numbered from 1; PF_LayerDefault_MYSELF the effect's
// own; none else), at the composition's depth. A layer without pixels
// delivers an empty world.
PF_EffectWorld layer_param_world(const CompositionHost& composition, std::size_t index,
                                 const PF_LayerDef& value);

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
  // frame (the keyframe there when it has keyframes), within the range it
  // was declared with; a number that is none is refused as a broken rule.
  void take_changes();

 private:
  EffectInstance& instance_;
  ArbitraryData& arbitrary_;
  RuleLog& log_;
  A_long time_;
  std::vector<PF_ParamDef> defs_;
  std::vector<PF_Handle> owned_;  // by index: handles the host made for this call
  std::vector<PF_ParamDef*> pointers_;
};

}  // namespace fxhost
