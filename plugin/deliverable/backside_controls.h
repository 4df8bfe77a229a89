#pragma once
// The "Backside Controls", which not every deliverable's parameter set has:
// their indices, or -1 in a layout without them.
#include <type_traits>

#include "plugin/deliverable/params/effect_param_index.h"

template <typename Layout, typename = void>
struct BacksideControlsOf {
  static constexpr int kLayer = -1;
  static constexpr int kShade = -1;
};

template <typename Layout>
struct BacksideControlsOf<Layout, std::void_t<decltype(Layout::kBacksideLayer)>> {
  static constexpr int kLayer = Layout::kBacksideLayer;
  static constexpr int kShade = Layout::kBacksideShade;
};

using BacksideControls = BacksideControlsOf<EffectParamIndex>;
