#pragma once
// One frame's inputs assembled by the real code with the effect's render
// thread running: global and sequence set-up through the deliverable's
// command table, the parameters at their defaults handed out by a checkout
// stand-in that counts what comes back, and a composition stand-in around
// the effect's layer.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "composition_stand_in.h"
#include "effect_params.h"
#include "host/aegp/aegp_registry.h"
#include "host/aegp/preferences.h"
#include "plugin/deliverable/frame_input_assembly.h"
#include "plugin/global_data.h"
#include "plugin/scoped_global_data_lock.h"
#include "scene/effect_sequence_data.h"
#include "support/grid_test_support.h"
#include "world_stand_in.h"

using P = EffectParamIndex;

constexpr A_long kCompWidth = 200;
constexpr A_long kCompHeight = 100;
constexpr A_long kLayerWidth = 64;
constexpr A_long kLayerHeight = 32;

// The checkout stand-in hands out copies of these, the input layer's world
// at index 0, and counts what comes back.
struct CheckoutStandIn {
  std::vector<PF_ParamDef>* values = nullptr;
  PF_EffectWorld* input = nullptr;
  int out = 0;
  int back = 0;
};
inline CheckoutStandIn checkouts;

inline PF_Err checkout(PF_ProgPtr, A_long index, A_long, A_long, A_u_long, PF_ParamDef* def) {
  *def = checkouts.values->at(index);
  if (index == P::kInputLayer) def->u.ld = *checkouts.input;
  ++checkouts.out;
  return PF_Err_NONE;
}

inline PF_Err checkin(PF_ProgPtr, PF_ParamDef*) {
  ++checkouts.back;
  return PF_Err_NONE;
}

class FrameAssembly : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new fxhost::HostServices;
    host_->install<fxhost::AegpRegistry>();
    host_->install<fxhost::Preferences>();
    table_ = new CommandTable(make_command_table());
    ASSERT_EQ(host_->call(entry_of(*table_), PF_Cmd_GLOBAL_SETUP).err, PF_Err_NONE);
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(host_->call(entry_of(*table_), PF_Cmd_GLOBAL_SETDOWN).err, PF_Err_NONE);
    delete table_;
    delete host_;
  }

  FrameAssembly() {
    live_at_start_ = host_->handles().live_count();
    grid_handle_ = host_->handles().create(sizeof(ControlPointGrid));
    stored_ = new (host_->handles().peek(grid_handle_)) ControlPointGrid(make_lattice(2, 2));
    for (int i = 0; i < params_.size(); ++i) values_.push_back(params_.def(i));
    values_[P::kMeshDistortion].u.arb_d.value = grid_handle_;
    checkouts = {&values_, input_.get(), 0, 0};

    PF_InData in = frame_in_data();
    PF_OutData out{};
    out.global_data = in.global_data;
    EXPECT_EQ(dispatch_command_guarded(*table_, PF_Cmd_SEQUENCE_SETUP, &in, &out, nullptr, nullptr,
                                       nullptr),
              PF_Err_NONE);
    sequence_ = out.sequence_data;
  }
  ~FrameAssembly() override {
    PF_InData in = frame_in_data();
    PF_OutData out{};
    EXPECT_EQ(dispatch_command_guarded(*table_, PF_Cmd_SEQUENCE_SETDOWN, &in, &out, nullptr,
                                       nullptr, nullptr),
              PF_Err_NONE);
    host_->handles().dispose(grid_handle_);
    EXPECT_EQ(host_->handles().live_count(), live_at_start_) << "a handle was left behind";
    EXPECT_EQ(composition_.live_references(), 0);
    EXPECT_TRUE(host_->suites().take_unreleased().empty());
    EXPECT_TRUE(host_->log().violations().empty());
  }

  PF_InData frame_in_data() {
    PF_InData in = host_->in_data();
    in.utils = worlds_.utils();
    in.sequence_data = sequence_;
    in.inter.checkout_param = checkout;
    in.inter.checkin_param = checkin;
    in.width = kLayerWidth;
    in.height = kLayerHeight;
    return in;
  }

  std::shared_ptr<tolvek::TimeVariableParameters> assemble() {
    in_ = frame_in_data();
    const ScopedGlobalDataLock global(&in_);
    return assemble_time_variable_parameters(*global->render_thread, abort_, &in_, input_.get(),
                                             global->param_count);
  }

  EffectSequenceData& record() {
    return *static_cast<EffectSequenceData*>(host_->handles().peek(sequence_));
  }

  static inline fxhost::HostServices* host_ = nullptr;
  static inline CommandTable* table_ = nullptr;
  EffectParams params_{*host_};
  std::vector<PF_ParamDef> values_;
  CompositionStandIn composition_{*host_, kCompWidth, kCompHeight};
  WorldStandIn worlds_{*host_};
  TestWorld input_{kLayerWidth, kLayerHeight, PF_PixelFormat_ARGB64};
  std::size_t live_at_start_ = 0;
  PF_Handle grid_handle_;
  ControlPointGrid* stored_;
  PF_Handle sequence_ = nullptr;
  PF_InData in_{};
  tolvek::NeverAbort abort_;
};
