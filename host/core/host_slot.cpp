/*
 * Gives each host one of kHostSlots process-wide slots for as long as it lives, and lets
 * context-free callbacks find that host by slot index. Once a slot is emptied, of_callback ends
 * the process.
 */
#include "host/core/host_slot.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/core/host_error.h"

namespace fxhost {

namespace {
std::array<std::atomic<HostServices*>, kHostSlots> slots{};
}  // namespace

HostSlot::HostSlot(HostServices* host) : index_(-1) {
  for (int i = 0; i < kHostSlots; ++i) {
    HostServices* expected = nullptr;
    // The exchange succeeds only on a slot that is still empty, so hosts built on different
    // threads at the same moment never claim the same slot.
    if (slots[i].compare_exchange_strong(expected, host)) {
      index_ = i;
      return;
    }
  }
  throw HostError("cannot run more than " + std::to_string(kHostSlots) +
                  " hosts in one process: every callback slot is taken");
}

HostSlot::~HostSlot() { slots[index_].store(nullptr); }

HostServices* HostSlot::at(int index) { return slots[index].load(); }

HostServices& HostSlot::of_callback(int index) {
  HostServices* host = slots[index].load();
  if (!host) {
    std::fprintf(stderr, "fxhost: a plug-in called back into a host that no longer exists\n");
    std::abort();
  }
  return *host;
}

}  // namespace fxhost
