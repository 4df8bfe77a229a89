#pragma once
// Effect code run inside a command the in-process host sends at a frame of
// its composition, so that everything the code reads (the in-data's time,
// downsampling and pixel aspect, the suites and what they answer) is the
// host's own. The effect declares the parameters it is given, none by
// default.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/composition/applied_effect.h"
#include "support/host_composition.h"
#include "support/stand_in_effect.h"

class CompositionCommand {
 public:
  using Body = std::function<void(const PF_InData&, PF_ParamDef*[])>;

  // `declare` sets up the effect's parameters on the host.
  explicit CompositionCommand(
      fxhost::Composition comp,
      const std::function<void(fxhost::HostServices&)>& declare = [](fxhost::HostServices& host) {
        host.params().begin_setup();
      }) {
    host.composition.set_composition(std::move(comp));
    declare(host.services);
    effect = std::make_unique<fxhost::AppliedEffect>(host.services, entry(), arbitrary);
  }
  ~CompositionCommand() { EXPECT_EQ(host.services.log().violations(), kNone); }
  CompositionCommand(const CompositionCommand&) = delete;
  CompositionCommand& operator=(const CompositionCommand&) = delete;

  // Runs `body` inside a frame command at `frame`; what it throws is thrown
  // here, after the command has ended.
  void at_frame(A_long frame, Body body) {
    body_ = std::move(body);
    thrown_ = nullptr;
    ran_ = false;
    const fxhost::CallResult result = effect->run(PF_Cmd_SMART_RENDER, frame);
    EXPECT_EQ(result.err, PF_Err_NONE);
    EXPECT_TRUE(ran_) << "the host did not run the command";
    body_ = nullptr;
    if (thrown_) std::rethrow_exception(thrown_);
  }

  InProcessComposition host;
  NoArbitraryData arbitrary;
  std::unique_ptr<fxhost::AppliedEffect> effect;

 private:
  inline static const std::vector<std::string> kNone{};

  fxhost::EntryFunction entry() {
    return [this](PF_Cmd, PF_InData* in, PF_OutData*, PF_ParamDef* params[], PF_LayerDef*,
                  void*) -> PF_Err {
      if (!body_) return PF_Err_NONE;
      ran_ = true;
      try {
        body_(*in, params);
      } catch (...) {
        thrown_ = std::current_exception();
      }
      return PF_Err_NONE;
    };
  }

  Body body_;
  std::exception_ptr thrown_;
  bool ran_ = false;
};

// A composition of `width` x `height` whose only layer, the effect's, is a
// footage layer of its size.
inline fxhost::Composition footage_composition(A_long width = 1920, A_long height = 1080) {
  fxhost::Composition comp;
  comp.width = width;
  comp.height = height;
  comp.layers.push_back(fxhost::make_layer(comp, fxhost::LayerKind::kFootage, "Photo"));
  return comp;
}
