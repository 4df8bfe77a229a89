// The real deliverable's parameter set as the host receives it.
#include <gtest/gtest.h>

#include "host/effect/flat_grid.h"
#include "host/host.h"
#include "support/golden_param_table.h"

namespace {

// The count of 214 is both what the effect reports and where its single custom interface
// registration falls, so it registers after its last parameter. No rule violations may be logged.
TEST(ParamsThroughHost, MatchTheGoldenTable) {
  fxhost::Host host(ONDRAFEL_PLUGIN);
  const fxhost::CallResult r = host.setup_params();
  ASSERT_EQ(r.err, 0) << r.message;
  EXPECT_EQ(host.out_data().num_params, 214);
  expect_params_match_golden(host.params());
  ASSERT_EQ(host.params().ui_registrations().size(), 1u);
  EXPECT_EQ(host.params().ui_registrations()[0].info.events, 7);
  EXPECT_EQ(host.params().ui_registrations()[0].param_count, 214u);  // after the last parameter
  EXPECT_TRUE(host.log().violations().empty());
}

// Running set-up a second time must declare the same golden set without adding live handles.
TEST(ParamsThroughHost, SetUpTwiceDeclaresTheSameSet) {
  fxhost::Host host(ONDRAFEL_PLUGIN);
  ASSERT_EQ(host.setup_params().err, 0);
  const std::size_t live = host.handles().live_count();
  ASSERT_EQ(host.setup_params().err, 0);
  expect_params_match_golden(host.params());
  EXPECT_EQ(host.handles().live_count(), live);  // the first set's default grid went back
}

// The twentieth add_param call fails with out-of-memory. Set-up returns that code, reports no
// parameters, and never reaches its custom interface registration.
TEST(ParamsThroughHost, RefusedTwentiethParameterEndsSetUp) {
  fxhost::Host host(ONDRAFEL_PLUGIN);
  host.faults().arm("add_param", PF_Err_OUT_OF_MEMORY, 20);
  const fxhost::CallResult r = host.setup_params();
  EXPECT_EQ(r.err, PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(host.out_data().num_params, 0);
  EXPECT_EQ(host.params().size(), 20u);  // the input layer and 19 accepted
  EXPECT_TRUE(host.params().ui_registrations().empty());
}

// Parameter 5's value is a handle distinct from its default. Flattened and read back, it is a 2 by
// 2 grid with 9 cells, which equals (2+1)*(2+1). Once the instance is gone, the live handle count
// returns to what it was before the instance existed.
TEST(ParamsThroughHost, NewInstanceHoldsTheDefaultGrid) {
  fxhost::Host host(ONDRAFEL_PLUGIN);
  ASSERT_EQ(host.setup_params().err, 0);
  const std::size_t live = host.handles().live_count();
  {
    auto instance = host.make_instance();
    const PF_Handle grid = instance->value(5).arb_d.value;
    ASSERT_NE(grid, nullptr);
    EXPECT_NE(grid, instance->definition(5).u.arb_d.dephault);  // a copy, not the default itself
    const auto flat = fxhost::read_flat_grid(host.arbitrary().flatten(5, grid));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->columns, 2);
    EXPECT_EQ(flat->rows, 2);
    EXPECT_EQ(flat->cells.size(), 9u);
    EXPECT_EQ(flat->cells[4].handles[0].x, 0.0f);
    EXPECT_EQ(flat->cells[8].handles[0].y, 1.0f);
  }
  EXPECT_EQ(host.handles().live_count(), live);
  EXPECT_TRUE(host.log().violations().empty());
}

}  // namespace
