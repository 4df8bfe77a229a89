#pragma once
// Callbacks that carry no context (the utility callbacks, the broker's
// acquire and release, the functions inside suites) find their host through
// the slot it holds: every slot has its own instantiation of each such
// function, so one process can run several hosts side by side, each with its
// own handles, suites, log and faults.
#include <type_traits>
#include <utility>

namespace fxhost {

class HostServices;

inline constexpr int kHostSlots = 8;

// One slot, held by one host for as long as it lives.
class HostSlot {
 public:
  // Throws HostError when every slot is taken.
  explicit HostSlot(HostServices* host);
  ~HostSlot();
  HostSlot(const HostSlot&) = delete;
  HostSlot& operator=(const HostSlot&) = delete;

  int index() const { return index_; }

  // The host in slot `index`, nullptr when the slot is free.
  static HostServices* at(int index);
  // The host in slot `index` for a callback made through that slot; a
  // callback of a host that is gone ends the process with a message.
  static HostServices& of_callback(int index);

 private:
  int index_;
};

namespace detail {
template <typename Make, int... Slot>
auto for_slot(int slot, Make& make, std::integer_sequence<int, Slot...>) {
  using Result = decltype(make(std::integral_constant<int, 0>{}));
  Result result{};
  ((slot == Slot ? (void)(result = make(std::integral_constant<int, Slot>{})) : void()), ...);
  return result;
}
}  // namespace detail

// make(std::integral_constant<int, S>{}) for S == slot: builds a callback
// table from the instantiations of slot `slot`.
template <typename Make>
auto for_slot(int slot, Make make) {
  return detail::for_slot(slot, make, std::make_integer_sequence<int, kHostSlots>{});
}

}  // namespace fxhost
