#pragma once
// The host error code a call of the effect's code fails with: what the
// tolvek::PFErrException it throws carries.
#include <functional>

#include "core/plugin_error.h"
#include "sdk/pf_basic.h"

// PF_Err_NONE when `call` returns.
inline PF_Err thrown_error_code(const std::function<void()>& call) {
  try {
    call();
  } catch (const tolvek::PFErrException& error) {
    return error.code();
  }
  return PF_Err_NONE;
}
