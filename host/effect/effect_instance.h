#pragma once
// One application of the effect to a layer: the value of every parameter, as
// a static value or as keyframes in time, and the instance's sequence data.
// The instance owns every arbitrary-data handle it holds and gives them back
// through the effect's DISPOSE.
#include <cstddef>
#include <map>
#include <vector>

#include "host/effect/arbitrary_data.h"
#include "host/effect/param_registry.h"
#include "sdk/pf_params.h"

namespace fxhost {

class EffectInstance {
 public:
  // Every parameter at its default; arbitrary data as the effect's copy of
  // the parameter's default handle.
  EffectInstance(const ParamRegistry& registry, ArbitraryData& arbitrary);
  ~EffectInstance();
  EffectInstance(const EffectInstance&) = delete;
  EffectInstance& operator=(const EffectInstance&) = delete;
  // A duplicate of the instance, arbitrary data copied by the effect.
  EffectInstance(const EffectInstance& other, ArbitraryData& arbitrary);

  std::size_t size() const { return streams_.size(); }
  const PF_ParamDef& definition(std::size_t index) const;

  // Replaces the static value (and drops the keyframes). An arbitrary-data
  // handle in `value.arb_d.value` is taken over. Answers whether the value
  // changed: arbitrary data is compared by the effect's own COMPARE, as the
  // host decides whether to tell the effect of a change.
  bool set_value(std::size_t index, const PF_ParamDefUnion& value);
  // Adds or replaces the keyframe at `time`, taking over a handle as above.
  void set_keyframe(std::size_t index, A_long time, const PF_ParamDefUnion& value);
  // The static value, or the first keyframe's.
  const PF_ParamDefUnion& value(std::size_t index) const;
  const std::map<A_long, PF_ParamDefUnion>& keyframes(std::size_t index) const;

  // The parameter as the effect sees it at `time`. For arbitrary data
  // between two keyframes the handle is new: `owned` tells the caller it
  // must dispose it.
  PF_ParamDef value_at(std::size_t index, A_long time, bool& owned) const;

  PF_Handle sequence_data = nullptr;

 private:
  struct Stream {
    PF_ParamDef def;  // the registered definition; its value fields are the static value
    std::map<A_long, PF_ParamDefUnion> keys;
  };
  void release(std::size_t index, const PF_ParamDefUnion& value);
  bool is_arbitrary(std::size_t index) const;

  ArbitraryData& arbitrary_;
  std::vector<Stream> streams_;
};

}  // namespace fxhost
