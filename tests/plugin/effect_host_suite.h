#pragma once
// A test suite sharing one simulated host in this process, which runs the
// deliverable's command table linked into the test: global set-up and the
// parameters at the suite's start, global set-down at its end, and the
// instance of the effect each test applies. `Host` holds the host's
// `services`, its `entry()` and the effect's `arbitrary` data callbacks.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "host/composition/applied_effect.h"
#include "host/host_services.h"

template <typename Host>
class EffectHostSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new Host;
    ASSERT_EQ(host_->services.call(host_->entry(), PF_Cmd_GLOBAL_SETUP).err, PF_Err_NONE);
    ASSERT_EQ(host_->services.setup_params(host_->entry()).err, PF_Err_NONE);
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(host_->services.call(host_->entry(), PF_Cmd_GLOBAL_SETDOWN).err, PF_Err_NONE);
    delete host_;
  }

  static fxhost::HostServices& services() { return host_->services; }

  // Changes a parameter's value as a user does (without the commands that
  // follow a change: the frame reads the value).
  template <typename Edit>
  void set(int index, Edit edit) {
    PF_ParamDefUnion value = effect_->instance().value(std::size_t(index));
    edit(value);
    effect_->instance().set_value(std::size_t(index), value);
  }

  static inline Host* host_ = nullptr;
  std::unique_ptr<fxhost::AppliedEffect> effect_;
};
