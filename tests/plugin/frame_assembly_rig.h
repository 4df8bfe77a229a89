#pragma once
// One frame's inputs assembled by the real code in the simulated host, with
// the effect's render thread running: the deliverable's command table linked
// in, one instance applied to a footage layer of a small composition, and
// the render command handing the assembled frame to the test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>

#include "effect_host_suite.h"
#include "host/aegp/aegp_registry.h"
#include "host/aegp/preferences.h"
#include "host/composition/applied_effect.h"
#include "host/composition/composition_host.h"
#include "host/composition/layer_defaults.h"
#include "host/effect/param_ui.h"
#include "host/effect/plugin_arbitrary_data.h"
#include "host/worlds/host_worlds.h"
#include "plugin/command_table.h"
#include "plugin/deliverable/frame_input_assembly.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/global_data.h"
#include "plugin/scoped_global_data_lock.h"
#include "scene/effect_sequence_data.h"
#include "support/grid_test_support.h"

using P = EffectParamIndex;

constexpr A_long kCompWidth = 200;
constexpr A_long kCompHeight = 100;
constexpr A_long kLayerWidth = 64;
constexpr A_long kLayerHeight = 32;

using Inspect = std::function<void(tolvek::TimeVariableParameters&)>;

// The simulated host's areas in this process, running the deliverable's
// command table linked into the test. The render command assembles the
// frame's inputs and hands them to the test's inspection, which runs inside
// the command; the render itself is not this test's.
struct EffectHost {
  EffectHost() : table(make_command_table()) {
    services.install<fxhost::AegpRegistry>();
    services.install<fxhost::Preferences>();
    services.install<fxhost::CompositionHost>();
    services.install<fxhost::ParamUI>();
    services.install<fxhost::HostWorlds>();
  }
  PF_Err run(PF_Cmd command, PF_InData* in, PF_OutData* out, PF_ParamDef* params[],
             PF_LayerDef* output, void* extra) {
    if (command != PF_Cmd_SMART_RENDER)
      return dispatch_command_guarded(table, command, in, out, params, output, extra);
    if (instead) return instead(in, params);
    try {
      const ScopedGlobalDataLock global(in);
      auto frame = assemble_time_variable_parameters(
          *global->render_thread, abort, in, &params[P::kInputLayer]->u.ld, global->param_count);
      if (inspect) inspect(*frame);
    } catch (const tolvek::PFErrException& error) {
      return error.code();
    }
    return PF_Err_NONE;
  }
  fxhost::EntryFunction entry() {
    return [this](PF_Cmd command, PF_InData* in, PF_OutData* out, PF_ParamDef* params[],
                  PF_LayerDef* output,
                  void* extra) { return run(command, in, out, params, output, extra); };
  }

  fxhost::HostServices services;
  const CommandTable table;
  fxhost::PluginArbitraryData arbitrary{services, entry()};
  tolvek::NeverAbort abort;
  Inspect inspect;
  // Run by the render command in place of the assembly when set.
  std::function<PF_Err(PF_InData*, PF_ParamDef*[])> instead;
};

// The effect's layer (a 64 x 32 footage, half grey), a small matte and the
// camera-less, light-less composition around them, at 16 bits.
inline fxhost::Composition composition(fxhost::LayerKind kind = fxhost::LayerKind::kFootage) {
  fxhost::Composition comp;
  comp.width = kCompWidth;
  comp.height = kCompHeight;
  comp.depth = 16;
  fxhost::Layer layer = fxhost::make_layer(comp, kind, "Photo");
  layer.width = kLayerWidth;
  layer.height = kLayerHeight;
  layer.pixels = fxhost::LayerPixels::filled(kLayerWidth, kLayerHeight, {1, 0.5f, 0.5f, 0.5f});
  fxhost::center_anchor(layer);
  comp.layers.push_back(layer);
  fxhost::Layer matte = fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Matte");
  matte.width = matte.height = 8;
  matte.pixels = fxhost::LayerPixels::filled(8, 8, {1, 1, 1, 1});
  comp.layers.push_back(matte);
  return comp;
}
constexpr A_long kMatte = 2;  // the matte's layer number

class FrameAssembly : public EffectHostSuite<EffectHost> {
 protected:
  FrameAssembly() {
    comp().set_composition(composition());
    live_at_start_ = services().handles().live_count();
    effect_ = std::make_unique<fxhost::AppliedEffect>(services(), host_->entry(), host_->arbitrary);
    EXPECT_EQ(effect_->set_up().err, PF_Err_NONE);
  }
  ~FrameAssembly() override {
    effect_.reset();
    EXPECT_EQ(services().handles().live_count(), live_at_start_) << "a handle was left behind";
    EXPECT_TRUE(services().suites().take_unreleased().empty());
    EXPECT_EQ(services().log().violations(), std::vector<std::string>{});
    EXPECT_EQ(services().area<fxhost::HostWorlds>().live(), 0u);
    services().log().clear();
  }

  static fxhost::CompositionHost& comp() { return services().area<fxhost::CompositionHost>(); }

  // One frame at `frame`, inspected inside its command.
  void assemble(const Inspect& inspect = {}, A_long frame = 0) {
    host_->inspect = inspect;
    const fxhost::CallResult result = effect_->run(PF_Cmd_SMART_RENDER, frame);
    host_->inspect = nullptr;
    EXPECT_EQ(result.err, PF_Err_NONE) << result.message;
    EXPECT_EQ(effect_->checkouts().outstanding(), 0u);
  }
  void use_grid(const ControlPointGrid& grid) {
    const PF_Handle handle = services().handles().create(sizeof(ControlPointGrid));
    new (services().handles().peek(handle)) ControlPointGrid(grid);
    set(P::kMeshDistortion, [&](PF_ParamDefUnion& u) { u.arb_d.value = handle; });
  }
  const ControlPointGrid& stored() {
    return *static_cast<const ControlPointGrid*>(
        services().handles().peek(effect_->instance().value(P::kMeshDistortion).arb_d.value));
  }
  EffectSequenceData& record() {
    return *static_cast<EffectSequenceData*>(services().handles().peek(effect_->sequence_data()));
  }
  int blurs() { return services().area<fxhost::HostWorlds>().blurs(); }

  std::size_t live_at_start_ = 0;
};
