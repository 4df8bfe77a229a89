#include "host/composition/param_array.h"

#include "host/composition/param_values.h"

namespace fxhost {

ParamArray::ParamArray(EffectInstance& instance, CompositionHost& composition,
                       ArbitraryData& arbitrary, A_long frame)
    : instance_(instance), arbitrary_(arbitrary), frame_(frame) {
  const Composition comp = composition.composition();
  time_ = frame * comp.time_step();
  defs_.reserve(instance.size());
  owned_.assign(instance.size(), nullptr);
  for (std::size_t i = 0; i < instance.size(); ++i) {
    bool owned = false;
    PF_ParamDef def = instance.value_at(i, time_, owned);
    if (owned) owned_[i] = def.u.arb_d.value;
    if (const auto own = expression_value_of(def))
      if (const auto computed =
              composition.effect_expression_value(static_cast<PF_ParamIndex>(i), frame, *own))
        def.u = param_value_from(def, *computed);
    def.uu.change_flags = 0;
    defs_.push_back(def);
  }
  // The input layer: the effect layer's pixels at the composition's depth.
  if (!defs_.empty() && comp.effect_layer < comp.layers.size()) {
    const Layer& layer = comp.layers[comp.effect_layer];
    if (layer.pixels) defs_[0].u.ld = layer.pixels->world(comp.depth);
  }
  for (PF_ParamDef& def : defs_) pointers_.push_back(&def);
}

ParamArray::~ParamArray() {
  for (std::size_t i = 0; i < owned_.size(); ++i)
    if (owned_[i]) arbitrary_.dispose(static_cast<int>(i), owned_[i]);
}

void ParamArray::take_changes() {
  for (std::size_t i = 1; i < defs_.size(); ++i) {
    PF_ParamDef& def = defs_[i];
    if (!(def.uu.change_flags & PF_ChangeFlag_CHANGED_VALUE)) continue;
    def.uu.change_flags = 0;
    const bool arbitrary = def.param_type == PF_Param_ARBITRARY_DATA;
    if (arbitrary) {
      const PF_Handle given = def.u.arb_d.value;
      bool interpolated = false;
      const PF_Handle held = instance_.value_at(i, time_, interpolated).u.arb_d.value;
      if (interpolated) arbitrary_.dispose(static_cast<int>(i), held);
      // The instance's own handle changed in place needs nothing more.
      if (!owned_[i] && given == held) continue;
      if (owned_[i] == given) owned_[i] = nullptr;  // the instance takes it
    }
    if (instance_.keyframes(i).empty())
      instance_.set_value(i, def.u);
    else
      instance_.set_keyframe(i, time_, def.u);
  }
}

}  // namespace fxhost
