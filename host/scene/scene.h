#pragma once
// A scene as the host read it, checked whole, before anything of it reaches
// the effect: the composition with its layers, and the effect's parameter
// values, stored grid and expressions.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/composition/composition.h"
#include "sdk/pf_params.h"

namespace fxhost {

// A parameter's value: one, or keyframes by frame.
template <typename Value>
struct Setting {
  std::optional<Value> value;
  std::map<A_long, Value> keys;
};

struct Scene {
  std::string folder;  // where relative image paths start
  Composition composition;
  std::map<PF_ParamIndex, Setting<PF_ParamDefUnion>> params;
  // The grid: the arbitrary-data parameter's stored bytes.
  PF_ParamIndex grid_index = -1;
  std::optional<Setting<std::vector<std::uint8_t>>> grid;
  std::map<PF_ParamIndex, Expression> expressions;
};

}  // namespace fxhost
