#pragma once
// A parameter of a loaded effect found by its name, as a user finds it
// among the effect's controls.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "host/composition/applied_effect.h"
#include "host/effect/param_registry.h"

// Changes the value of `effect`'s parameter named `name` as a user does
// (without the commands that follow a change: the frame reads the value);
// a test failure when `params`, the effect's registered parameters, have
// none of that name.
template <typename Edit>
void set_named_param(const fxhost::ParamRegistry& params, fxhost::AppliedEffect& effect,
                     const std::string& name, Edit edit) {
  for (std::size_t index = 1; index < params.size(); ++index)
    if (params.at(index).name() == name) {
      PF_ParamDefUnion value = effect.instance().value(index);
      edit(value);
      effect.instance().set_value(index, value);
      return;
    }
  ADD_FAILURE() << "no parameter " << name;
}
