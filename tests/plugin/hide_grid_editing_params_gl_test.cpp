// Tolvek Kalivrant's interface update hides the grid's parameters, its
// editing controls and its colours from the host's panels on every call,
// through the simulated host's dynamic stream flags.
#include <gtest/gtest.h>

#include <map>

#include "effect_params.h"
#include "host/aegp/preferences.h"
#include "host/composition/layer_defaults.h"
#include "sdk/aegp_dynamic_stream_suite.h"
#include "support/host_composition.h"

namespace {

using P = EffectParamIndex;
using Flags = std::map<PF_ParamIndex, AEGP_DynStreamFlags>;

bool is_group_end(const PF_ParamDef& def) { return def.param_type == PF_Param_GROUP_END; }

// One global set-up for the suite: the effect's render thread is started
// once per process, as a host does. The fixture keeps the handle set-up gave
// and hands it to every call itself: the simulated host adopts whatever
// global handle a call's in-data carried, so a test that calls without the
// record would otherwise leave tear-down without it and the render thread
// waiting past exit.
class HideGridEditing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new InProcessComposition;
    host_->services.install<fxhost::Preferences>();
    fxhost::Composition comp;
    comp.layers.push_back(fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Sheet"));
    comp.effect_layer = 0;
    host_->composition.set_composition(comp);
    table_ = new CommandTable(make_command_table());
    params_ = new EffectParams(host_->services);
    PF_OutData out{};
    ASSERT_EQ(host_->services
                  .call(entry_of(*table_), PF_Cmd_GLOBAL_SETUP, nullptr, nullptr, nullptr, {}, &out)
                  .err,
              PF_Err_NONE);
    global_ = out.global_data;
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(host_->services
                  .call(entry_of(*table_), PF_Cmd_GLOBAL_SETDOWN, nullptr, nullptr, nullptr,
                        with_global_record())
                  .err,
              PF_Err_NONE);
    delete params_;
    delete table_;
    delete host_;
  }
  // Every test starts with every stream shown.
  HideGridEditing() {
    for (const auto& [index, flags] : host_->composition.effect_stream_flags())
      host_->composition.set_effect_stream_flag(index, flags, false);
  }

  static fxhost::InDataEdit with_global_record(const fxhost::InDataEdit& edit = {}) {
    return [edit](PF_InData& in) {
      in.global_data = global_;
      if (edit) edit(in);
    };
  }
  fxhost::CallResult update(const fxhost::InDataEdit& edit = {}) {
    return host_->services.call(entry_of(*table_), PF_Cmd_UPDATE_PARAMS_UI, params_->get(), nullptr,
                                nullptr, with_global_record(edit));
  }
  // Streams the handler left undisposed show up as broken rules.
  void expect_no_violations() {
    for (const auto& v : host_->services.log().violations()) ADD_FAILURE() << v;
  }
  static int hidden_count() {
    int hidden = 0;
    for (const auto& [index, flags] : host_->composition.effect_stream_flags())
      hidden += flags == AEGP_DynStreamFlag_HIDDEN;
    return hidden;
  }

  // Hidden: 5 to 23, 45 to 131, 185 to 191, each that has a stream: a
  // group's start stands for the group's stream, its end has none.
  Flags grid_editing_hidden() {
    Flags hidden;
    for (auto [first, last] : {std::pair{5, 23}, {45, 131}, {185, 191}})
      for (int i = first; i <= last; ++i)
        if (!is_group_end(params_->def(i))) hidden[i] = AEGP_DynStreamFlag_HIDDEN;
    return hidden;
  }

  static inline InProcessComposition* host_ = nullptr;
  static inline CommandTable* table_ = nullptr;
  static inline EffectParams* params_ = nullptr;
  static inline PF_Handle global_ = nullptr;
};

TEST_F(HideGridEditing, EveryUpdateHidesExactlyTheGridEditingStreams) {
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(testing::Message() << "update " << call);
    ASSERT_EQ(update().err, PF_Err_NONE);
    const Flags flags = host_->composition.effect_stream_flags();
    EXPECT_EQ(flags, grid_editing_hidden());
    EXPECT_EQ(flags.count(P::kExtrusionEnd), 0u);
    EXPECT_EQ(flags.count(P::kTransform3D), 0u);
  }
  expect_no_violations();
}

TEST_F(HideGridEditing, StreamsShownByOtherMeansAreHiddenAgain) {
  ASSERT_EQ(update().err, PF_Err_NONE);
  host_->composition.set_effect_stream_flag(P::kRows, AEGP_DynStreamFlag_HIDDEN, false);
  host_->composition.set_effect_stream_flag(P::kGridAndControls, AEGP_DynStreamFlag_HIDDEN, false);
  ASSERT_EQ(update().err, PF_Err_NONE);
  EXPECT_EQ(host_->composition.effect_stream_flags(), grid_editing_hidden());
}

TEST_F(HideGridEditing, AFailingHostCallEndsTheUpdateWithItsCodeAndKeepsWhatWasHidden) {
  const auto streams = static_cast<int>(grid_editing_hidden().size());
  const struct {
    const char* name;
    const char* function;
    int nth;
    int hidden;
    // A stream the host would not take back stays with the effect.
    std::size_t kept;
  } cases[] = {
      {"no effect", "AEGP_GetNewEffectForEffect", 1, 0, 0},
      // 5 is the "Grid" group's stream, 6 "Rows", 7 "Columns".
      {"third stream", "AEGP_GetNewEffectStreamByIndex", 3, 2, 0},
      {"twentieth flag", "AEGP_SetDynamicStreamFlag", 20, 19, 0},
      {"last stream not given back", "AEGP_DisposeStream", streams, streams, 1},
  };
  for (const auto& c : cases) {
    for (const auto& [index, flags] : host_->composition.effect_stream_flags())
      host_->composition.set_effect_stream_flag(index, flags, false);
    host_->services.faults().arm(c.function, PF_Err_OUT_OF_MEMORY, c.nth);
    EXPECT_EQ(update().err, PF_Err_OUT_OF_MEMORY) << c.name;
    EXPECT_EQ(hidden_count(), c.hidden) << c.name;
    EXPECT_EQ(host_->services.log().violations().size(), c.kept) << c.name;
    host_->services.log().clear();
    host_->services.faults().disarm_all();
  }
}

TEST_F(HideGridEditing, WithoutTheGlobalRecordTheUpdateIs512AndHidesNothing) {
  const fxhost::CallResult result = update([](PF_InData& in) { in.global_data = nullptr; });
  EXPECT_EQ(result.err, PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(hidden_count(), 0);
}

}  // namespace
