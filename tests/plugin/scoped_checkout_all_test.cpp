// The checkout of every parameter, over a stand-in of the host's checkout
// and check-in callbacks that notes each call (the simulated host does not
// serve parameter checkouts yet).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "core/plugin_error.h"
#include "plugin/scoped_checkout_all.h"

namespace {

struct CheckoutCall {
  A_long index;
  A_long time;
  A_long step;
  A_u_long scale;
  bool operator==(const CheckoutCall& o) const {
    return index == o.index && time == o.time && step == o.step && scale == o.scale;
  }
};

// What the stand-in host saw, and the index it refuses (with 4).
struct StandIn {
  std::vector<CheckoutCall> checkouts;
  std::vector<A_long> checkins;
  std::optional<A_long> refuse;
};
StandIn* stand_in = nullptr;

PF_Err checkout(PF_ProgPtr, A_long index, A_long time, A_long step, A_u_long scale,
                PF_ParamDef* def) {
  if (stand_in->refuse == index) return PF_Err_OUT_OF_MEMORY;
  stand_in->checkouts.push_back({index, time, step, scale});
  *def = PF_ParamDef{};
  def->u.sd.value = 1000 + index;
  return PF_Err_NONE;
}

PF_Err checkin(PF_ProgPtr, PF_ParamDef* def) {
  stand_in->checkins.push_back(def->u.sd.value - 1000);
  return PF_Err_INTERNAL_STRUCT_DAMAGED;  // ignored
}

class ScopedCheckoutAllTest : public ::testing::Test {
 protected:
  ScopedCheckoutAllTest() {
    stand_in = &seen_;
    in_.inter.checkout_param = checkout;
    in_.inter.checkin_param = checkin;
    in_.current_time = 60;
    in_.time_step = 2;
    in_.time_scale = 30;
  }
  ~ScopedCheckoutAllTest() override { stand_in = nullptr; }

  std::vector<A_long> indices_checked_out() const {
    std::vector<A_long> indices;
    for (const CheckoutCall& c : seen_.checkouts) {
      EXPECT_EQ(c, (CheckoutCall{c.index, 60, 2, 30}));
      indices.push_back(c.index);
    }
    return indices;
  }

  StandIn seen_;
  PF_InData in_{};
};

TEST_F(ScopedCheckoutAllTest, ChecksOutInOrderAtTheCurrentTimeAndEverythingGoesBack) {
  const struct {
    const char* name;
    bool include_input;
    std::vector<A_long> indices;
  } cases[] = {
      {"with the input layer", true, {0, 1, 2, 3}},
      {"without the input layer", false, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    seen_ = {};
    {
      tolvek::ScopedCheckoutAll all(&in_, 4, c.include_input);
      EXPECT_EQ(indices_checked_out(), c.indices) << c.name;
      PF_ParamDef** params = all.param_array();
      EXPECT_EQ(params[0] != nullptr, c.include_input) << c.name;
      for (int i = c.include_input ? 0 : 1; i < 4; ++i)
        EXPECT_EQ(params[i]->u.sd.value, 1000 + i) << c.name << ", index " << i;
      EXPECT_TRUE(seen_.checkins.empty()) << c.name;
    }
    std::vector<A_long> back = seen_.checkins;
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, c.indices) << c.name;
  }
}

TEST_F(ScopedCheckoutAllTest, ARefusedCheckoutIsThrownWithTheOnesAlreadyOutCheckedBackIn) {
  seen_.refuse = 3;
  try {
    tolvek::ScopedCheckoutAll all(&in_, 6, true);
    FAIL() << "no throw";
  } catch (const tolvek::PFErrException& error) {
    EXPECT_EQ(error.code(), PF_Err_OUT_OF_MEMORY);
  }
  EXPECT_EQ(indices_checked_out(), (std::vector<A_long>{0, 1, 2}));
  std::vector<A_long> back = seen_.checkins;
  std::sort(back.begin(), back.end());
  EXPECT_EQ(back, (std::vector<A_long>{0, 1, 2}));
}

TEST_F(ScopedCheckoutAllTest, SharedHoldersCheckInOnceWhenTheLastLetsGo) {
  auto first = std::make_shared<tolvek::ScopedCheckoutAll>(&in_, 3, false);
  auto second = first;
  first.reset();
  EXPECT_TRUE(seen_.checkins.empty());
  second.reset();
  EXPECT_EQ(seen_.checkins.size(), 2u);
}

}  // namespace
