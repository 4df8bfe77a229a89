#pragma once
// What every composition suite function starts with: its host's area, found
// through the slot the function was made for, and the checks every call
// shares.
#include "host/composition/composition_host.h"
#include "host/host_services.h"

namespace fxhost {

template <int Slot>
CompositionHost& composition_of_slot() {
  return HostSlot::of_callback(Slot).area<CompositionHost>();
}

// A missing out-pointer is the caller's error.
#define FXHOST_REQUIRE(condition) \
  if (!(condition)) return PF_Err_BAD_CALLBACK_PARAM

}  // namespace fxhost
