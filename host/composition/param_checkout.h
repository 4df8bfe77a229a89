#pragma once
// The effect's checkout of any parameter at any time (the interaction
// callbacks checkout_param and checkin_param) for one applied instance: the
// value as the host would pass it at that time, a layer parameter with that
// layer's pixels. Whatever a command checks out it must check in before it
// returns; what it leaves is a broken rule, and the host takes it back.
#include <cstddef>
#include <map>
#include <mutex>
#include <thread>

#include "host/composition/composition_host.h"
#include "host/effect/arbitrary_data.h"
#include "host/effect/effect_instance.h"
#include "host/host_services.h"

namespace fxhost {

class ParamCheckout : public CheckoutServer {
 public:
  // Serves the host's checkouts while it lives.
  ParamCheckout(HostServices& host, EffectInstance& instance, CompositionHost& composition,
                ArbitraryData& arbitrary);
  ~ParamCheckout() override;
  ParamCheckout(const ParamCheckout&) = delete;
  ParamCheckout& operator=(const ParamCheckout&) = delete;

  PF_Err checkout(A_long index, A_long time, A_long time_step, A_u_long time_scale,
                  PF_ParamDef* param) override;
  PF_Err checkin(PF_ParamDef* param) override;
  void check_command(const std::string& command) override;

  // Checkouts made so far, and those not yet checked in.
  int total() const;
  std::size_t outstanding() const;

 private:
  struct Held {
    std::size_t index;
    PF_Handle owned;  // made by the host for this checkout
    std::thread::id thread;
  };
  void release(const Held& held);

  HostServices& host_;
  EffectInstance& instance_;
  CompositionHost& composition_;
  ArbitraryData& arbitrary_;
  mutable std::mutex mutex_;
  std::map<const PF_ParamDef*, Held> held_;
  int total_ = 0;
};

}  // namespace fxhost
