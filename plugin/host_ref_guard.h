#pragma once
// Gives a host reference (an effect or a stream) back on every way out of
// a scope. Given back by `dispose`, the host's answer is the caller's to
// test; given back by the destructor, on the way out of a failure, it is of
// no use. Holds nothing when the host gave no reference.
namespace tolvek {

template <typename Ref, typename Dispose>
class HostRefGuard {
 public:
  HostRefGuard(Ref ref, Dispose dispose) : ref_(ref), dispose_(dispose) {}
  ~HostRefGuard() {
    if (ref_) dispose_(ref_);
  }
  HostRefGuard(const HostRefGuard&) = delete;
  HostRefGuard& operator=(const HostRefGuard&) = delete;

  // Gives the reference back now: the host's answer.
  auto dispose() {
    const Ref ref = ref_;
    ref_ = nullptr;
    return dispose_(ref);
  }

 private:
  Ref ref_;
  Dispose dispose_;
};

}  // namespace tolvek
