#pragma once
// The effect applied to the composition's effect layer: its parameter
// values, its sequence data and the commands the host sends it at a frame.
//
// The host keeps the sequence data the effect leaves in the out-data and
// passes it in the in-data of every later command of the instance; it sends
// sequence set-up when the instance is made (then the interface update, as a
// host honouring the effect's interface-update rule does) and sequence
// tear-down when it goes away.
#include <memory>

#include "host/composition/composition_host.h"
#include "host/composition/param_checkout.h"
#include "host/effect/arbitrary_data.h"
#include "host/effect/effect_instance.h"
#include "host/host_services.h"
#include "sdk/pf_event.h"

namespace fxhost {

class AppliedEffect {
 public:
  // An instance with every parameter at its default, not yet set up. The
  // effect's parameters must be set up on `host`, which must hold a
  // CompositionHost.
  AppliedEffect(HostServices& host, EntryFunction entry, ArbitraryData& arbitrary);
  // Sends sequence tear-down when the instance was set up; a failure to is
  // written to standard error, never thrown.
  ~AppliedEffect();
  AppliedEffect(const AppliedEffect&) = delete;
  AppliedEffect& operator=(const AppliedEffect&) = delete;

  EffectInstance& instance() { return *instance_; }
  // The checkouts the effect makes during the instance's commands.
  const ParamCheckout& checkouts() const { return checkout_; }
  PF_Handle sequence_data() const { return sequence_data_; }
  bool is_set_up() const { return set_up_; }

  // Sequence set-up (command 5), then, when it succeeded, the interface
  // update (14) at `frame`. The first failure is the result.
  CallResult set_up(A_long frame = 0);
  // Sequence re-setup (6) with the instance's sequence data, then 14.
  CallResult set_up_again(A_long frame = 0);
  // Sequence tear-down (8); the sequence data must be gone after it.
  CallResult tear_down();

  // Any command at a frame, with the parameters as they are then.
  CallResult run(PF_Cmd command, A_long frame, void* extra = nullptr,
                 PF_LayerDef* output = nullptr);
  // An event on one of the effect's windows (command 15) at a frame: the
  // values the effect marks changed (a dragged point, a new selection)
  // become the instance's, as a user's edit through the window.
  CallResult event(PF_EventExtra& extra, A_long frame);
  // A user's change of one parameter at a frame: the value is set (at the
  // keyframe there when the parameter has keyframes); for a supervised
  // parameter the host then sends the user-changed-parameter command (13)
  // with its index and the interface update (14). The first failure is the
  // result. An arbitrary-data handle in `value` is taken over.
  CallResult change(PF_ParamIndex index, const PF_ParamDefUnion& value, A_long frame);

 private:
  CallResult call(PF_Cmd command, A_long frame, void* extra, PF_LayerDef* output,
                  bool take_changes);
  void edit_in_data(PF_InData& in, A_long frame) const;

  HostServices& host_;
  EntryFunction entry_;
  ArbitraryData& arbitrary_;
  CompositionHost& composition_;
  std::unique_ptr<EffectInstance> instance_;
  ParamCheckout checkout_;
  PF_Handle sequence_data_ = nullptr;
  bool set_up_ = false;
};

}  // namespace fxhost
