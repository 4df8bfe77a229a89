// The loaded deliverable's sequence record through the simulated host:
// made by set-up and re-setup with its creation values, checked by its tag
// in the commands that use it, gone after tear-down, and no lock left after
// any command.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/composition/applied_effect.h"
#include "host/composition/layer_defaults.h"
#include "host/host.h"
#include "plugin/deliverable/params/ondrafel_pro_param_index.h"
#include "scene/effect_sequence_data.h"

namespace {

using P = OndrafelProParamIndex;

class SequenceThroughHost : public ::testing::Test {
 protected:
  SequenceThroughHost() {
    EXPECT_EQ(host.call(PF_Cmd_GLOBAL_SETUP).err, PF_Err_NONE);
    EXPECT_EQ(host.setup_params().err, PF_Err_NONE);
    fxhost::Composition comp;
    comp.layers.push_back(fxhost::make_layer(comp, fxhost::LayerKind::kFootage, "Photo"));
    host.composition().set_composition(comp);
    effect = std::make_unique<fxhost::AppliedEffect>(host.services(), host.library().entry_point(),
                                                     host.arbitrary());
    // The global record, the parameters' default grid and the instance's
    // copy of it.
    handles_before = host.handles().live_count();
  }
  ~SequenceThroughHost() override {
    effect.reset();
    host.call(PF_Cmd_GLOBAL_SETDOWN);
  }

  // After every command: nothing left locked, no rule broken.
  void expect_balanced(const fxhost::CallResult& result, PF_Err err, const char* command) {
    EXPECT_EQ(result.err, err) << command;
    for (PF_Handle live : host.handles().live())
      EXPECT_EQ(host.handles().lock_count(live), 0) << command;
    EXPECT_EQ(host.log().violations(), std::vector<std::string>{}) << command;
  }

  EffectSequenceData& record() {
    return *static_cast<EffectSequenceData*>(host.handles().peek(effect->sequence_data()));
  }

  void expect_creation_values() {
    ASSERT_NE(effect->sequence_data(), nullptr);
    // One record more than before set-up, and nothing else.
    EXPECT_EQ(host.handles().live_count(), handles_before + 1);
    const EffectSequenceData& r = record();
    EXPECT_EQ(r.tag, 34610);
    EXPECT_TRUE(r.tie_pending);
    EXPECT_TRUE(r.grid_changed);
    EXPECT_EQ(r.render_width, 0);
    EXPECT_EQ(r.comp_width, 0);
    EXPECT_EQ(r.downsample_x, 1.0f);
    EXPECT_EQ(r.render_mode, 1);
    EXPECT_EQ(r.subdivisions, 40);
    EXPECT_EQ(r.displace_height, 20.0);
    EXPECT_EQ(r.marquee_rect, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(r.model_transform.model.m[0], 1.0);
    EXPECT_EQ(r.model_transform.model.m[12], 0.0);
    EXPECT_EQ(r.camera_view.m[14], 0.0);
    EXPECT_NE(r.triangle_mesh, nullptr);
    EXPECT_EQ(r.mesh_knots, nullptr);
  }

  fxhost::Host host{ONDRAFEL_PLUGIN};
  std::unique_ptr<fxhost::AppliedEffect> effect;
  std::size_t handles_before = 0;
};

TEST_F(SequenceThroughHost, SetUpAndReSetUpMakeAFreshRecordAndTearDownDisposesIt) {
  expect_balanced(effect->set_up(), PF_Err_NONE, "set-up, then 14");
  expect_creation_values();

  EffectSequenceData& used = record();
  used.render_width = 960;
  used.tie_pending = false;
  used.grid_changed = false;
  used.subdivisions = 12;
  used.marquee_rect = {1, 2, 3, 4};
  expect_balanced(effect->set_up_again(), PF_Err_NONE, "re-setup, then 14");
  expect_creation_values();

  expect_balanced(effect->tear_down(), PF_Err_NONE, "tear-down");
  EXPECT_EQ(effect->sequence_data(), nullptr);
  EXPECT_EQ(host.handles().live_count(), handles_before);
}

TEST_F(SequenceThroughHost, ARecordWithAnotherTagIsRefusedWith512) {
  expect_balanced(effect->set_up(), PF_Err_NONE, "set-up, then 14");
  record().tag = 34611;
  expect_balanced(effect->run(PF_Cmd_UPDATE_PARAMS_UI, 0), PF_Err_INTERNAL_STRUCT_DAMAGED, "14");
  PF_ParamDefUnion rows = effect->instance().value(P::kRows);
  rows.fd.value = 3 << 16;  // a fixed slider
  expect_balanced(effect->change(P::kRows, rows, 0), PF_Err_INTERNAL_STRUCT_DAMAGED, "13");

  record().tag = 34610;
  expect_balanced(effect->run(PF_Cmd_UPDATE_PARAMS_UI, 0), PF_Err_NONE, "14 on a sound record");
}

}  // namespace
