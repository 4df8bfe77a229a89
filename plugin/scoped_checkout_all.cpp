/*
 * Checks out the parameters one index at a time, puts each under a guard that checks it back in,
 * and stores each one's address in the pointer array.
 */
#include "plugin/scoped_checkout_all.h"

#include "core/plugin_error.h"

namespace tolvek {

ScopedCheckoutAll::ScopedCheckoutAll(const PF_InData* in_data, int count, bool include_input)
    : definitions_(count > 0 ? count : 0), pointers_(definitions_.size(), nullptr) {
  // With count 5 and no input, indices 1 to 4 go out and entry 0 stays null.
  for (int index = include_input ? 0 : 1; index < count; ++index) {
    PF_ParamDef& def = definitions_[index];
    const PF_Err err =
        in_data->inter.checkout_param(in_data->effect_ref, index, in_data->current_time,
                                      in_data->time_step, in_data->time_scale, &def);
    // The failed definition has no guard yet; the ones before it are checked in as the guard list
    // is destroyed.
    if (err != PF_Err_NONE) throw PFErrException(err);
    guards_.emplace_back(&def, in_data);
    pointers_[index] = &def;
  }
}

}  // namespace tolvek
