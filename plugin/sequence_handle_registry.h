#pragma once
// The sequence handles whose records this library built and has not yet
// destroyed. The bytes of a record cannot tell it from a copy the host made
// of them (for a duplicated instance, say), and a host may move a handle's
// block whenever it is unlocked, so neither the record's contents nor its
// address name the original; the handle it was built in does, for as long
// as the record lives.
#include "sdk/pf_basic.h"

namespace tolvek {

// Throws std::bad_alloc when the handle cannot be noted.
void remember_sequence_handle(PF_Handle handle);
void forget_sequence_handle(PF_Handle handle) noexcept;
bool holds_original_sequence_record(PF_Handle handle);

}  // namespace tolvek
