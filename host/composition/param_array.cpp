/*
 * Builds the parameter array for one command at one frame and takes the effect's changes back. The
 * constructor converts the frame to composition time, asks param_at for every parameter, recording
 * in owned_ any handle the host made, and gives only the input layer its pixels. pointers_ points
 * into defs_, so defs_ must not grow once it is built. take_changes has to run before destruction,
 * because the destructor disposes every handle still left in owned_.
 */
#include "host/composition/param_array.h"

#include <memory>
#include <new>

#include "host/composition/param_range.h"
#include "host/composition/param_values.h"
#include "host/host_services.h"

namespace fxhost {

namespace {

// What a layer parameter's world is made of, taken under the host's lock;
// the world is made after it.
struct LayerSource {
  std::shared_ptr<const LayerPixels> pixels;
  int depth = 8;
  PF_RationalScale downsample_x{1, 1}, downsample_y{1, 1};
};

}  // namespace

PF_EffectWorld layer_param_world(const CompositionHost& composition, std::size_t index,
                                 const PF_LayerDef& value) {
  // Only the shared pixels and the settings are copied under the composition's lock; the possibly
  // large world is built after the lock is released. layers.size() serves as the marker for no
  // layer.
  const LayerSource source = composition.read([&](const Composition& comp) {
    std::size_t layer = comp.layers.size();
    // Index 0 is always the effect's own layer, whatever its dephault says. Other values are
    // numbered from 1, so dephault 3 selects layers[2]; any other value, or a number past the last
    // layer, leaves no pixels.
    if (index == 0 || value.dephault == PF_LayerDefault_MYSELF)
      layer = comp.effect_layer;
    else if (value.dephault >= 1)
      layer = std::size_t(value.dephault - 1);
    return LayerSource{layer < comp.layers.size() ? comp.layers[layer].pixels : nullptr, comp.depth,
                       comp.downsample_x, comp.downsample_y};
  });
  PF_EffectWorld world{};
  if (source.pixels) {
    try {
      world = source.pixels->world(source.depth, source.downsample_x, source.downsample_y);
    } catch (const std::bad_alloc&) {
      // No memory for the pixels: the command comes without them, as for a
      // layer that has none, and checking them out answers out of memory.
      world = PF_EffectWorld{};
    }
  }
  // The world replaces the whole layer value, so the effect's layer choice is written back into
  // it, including for an empty world.
  world.dephault = value.dephault;
  return world;
}

PF_ParamDef param_at(EffectInstance& instance, CompositionHost& composition, std::size_t index,
                     A_long time, double frame, PF_Handle& owned) {
  bool made = false;
  PF_ParamDef def = instance.value_at(index, time, made);
  // A handle is recorded only when value_at made one for this call, so the instance's own handle
  // is never disposed by the array.
  owned = made ? def.u.arb_d.value : nullptr;
  // The expression replaces the value only when the parameter has one and the composition actually
  // computes a result for it at this frame.
  if (const auto own = expression_value_of(def))
    if (const auto computed =
            composition.effect_expression_value(static_cast<PF_ParamIndex>(index), frame, *own))
      def.u = param_value_from(def, *computed);
  // Clearing the flags means take_changes sees only what the effect marks.
  def.uu.change_flags = 0;
  return def;
}

ParamArray::ParamArray(EffectInstance& instance, CompositionHost& composition,
                       ArbitraryData& arbitrary, A_long frame)
    : instance_(instance), arbitrary_(arbitrary), log_(composition.host().log()) {
  // For example, frame 10 with a time step of 100 gives time_ = 1000.
  time_ = frame * composition.read([](const Composition& c) { return c.time_step(); });
  defs_.reserve(instance.size());
  owned_.assign(instance.size(), nullptr);
  for (std::size_t i = 0; i < instance.size(); ++i)
    defs_.push_back(param_at(instance, composition, i, time_, frame, owned_[i]));
  // Only the input's pixels come with the command; other layers are checked out.
  if (!defs_.empty()) defs_[0].u.ld = layer_param_world(composition, 0, defs_[0].u.ld);
  for (PF_ParamDef& def : defs_) pointers_.push_back(&def);
}

ParamArray::~ParamArray() {
  for (std::size_t i = 0; i < owned_.size(); ++i)
    if (owned_[i]) arbitrary_.dispose(static_cast<int>(i), owned_[i]);
}

void ParamArray::take_changes() {
  // Starts at 1, because the input layer is never taken back.
  for (std::size_t i = 1; i < defs_.size(); ++i) {
    PF_ParamDef& def = defs_[i];
    if (!(def.uu.change_flags & PF_ChangeFlag_CHANGED_VALUE)) continue;
    def.uu.change_flags = 0;
    const bool arbitrary = def.param_type == PF_Param_ARBITRARY_DATA;
    if (arbitrary) {
      const PF_Handle given = def.u.arb_d.value;
      bool interpolated = false;
      // With keyframes, value_at makes a fresh interpolated handle. It is disposed at once, since
      // only its identity is compared below.
      const PF_Handle held = instance_.value_at(i, time_, interpolated).u.arb_d.value;
      if (interpolated) arbitrary_.dispose(static_cast<int>(i), held);
      // The instance's own handle changed in place needs nothing more.
      if (!owned_[i] && given == held) continue;
      // When the host's handle from this call is the one handed back, the instance now keeps it,
      // so the destructor must not dispose it.
      if (owned_[i] == given) owned_[i] = nullptr;  // the instance takes it
    }
    const std::optional<PF_ParamDefUnion> kept =
        within_declared_range(instance_.definition(i), def.u);
    if (!kept) {
      log_.violation("the effect wrote a value that is not a number into parameter " +
                     std::to_string(i) + "; the host kept the one it held");
      continue;
    }
    // A parameter without keyframes takes a static value; one with keyframes gets a keyframe at
    // this frame's time.
    if (instance_.keyframes(i).empty())
      instance_.set_value(i, *kept);
    else
      instance_.set_keyframe(i, time_, *kept);
  }
}

}  // namespace fxhost
