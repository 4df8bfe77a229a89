// The parameter-interface update: what the host records of each
// UpdateParamUI the command sends.
#include <gtest/gtest.h>

#include "grid_params_fixture.h"
#include "sdk/pf_param_utils_suite.h"

namespace {

class ParamUIUpdate : public GridParamsFixture {
 protected:
  // Both helpers read what the host last recorded for a control: `disabled` tests the
  // PF_PUI_DISABLED bit of its interface flags and `collapsed` tests the collapse-twirly bit of
  // its parameter flags.
  bool disabled(int index) { return ui_.state(index).ui_flags & PF_PUI_DISABLED; }
  bool collapsed(int index) { return ui_.state(index).flags & PF_ParamFlag_COLLAPSE_TWIRLY; }
  // Each control was sent once per update.
  bool sent_once_each(int updates) {
    for (PF_ParamIndex index : ui_.updated())
      if (ui_.state(index).updates != updates) return false;
    return true;
  }
};

// The five controls that follow the auto-tangents checkbox: disabled and collapsed together when
// it is off.
constexpr int kTangentControls[] = {P::kTangentTension, P::kRowsEndpointsBias,
                                    P::kRowsMidpointsBias, P::kColsEndpointsBias,
                                    P::kColsMidpointsBias};

TEST_F(ParamUIUpdate, DisablesTheTangentControlsWhenOffAndThePointsTheGridLacks) {
  const struct {
    const char* name;
    int cols, rows;
    bool tangents;
  } cases[] = {
      {"default grid, tangents off", 2, 2, false},
      {"7 x 1, tangents on", 7, 1, true},
      {"1 x 4, tangents off", 1, 4, false},
  };
  // Counts the commands run so far, because the per-control send counts add up over the loop's
  // cases.
  int updates = 0;
  for (const auto& c : cases) {
    *stored_ = make_lattice(c.cols, c.rows);
    params_[P::kAutoTangentsEnable].bd.value = c.tangents;
    ASSERT_EQ(call(PF_Cmd_UPDATE_PARAMS_UI), PF_Err_NONE) << c.name;
    // Every update sends the 5 tangent controls plus 75 point controls (5 rows × 5 columns × 3
    // axes), whatever the grid's size.
    EXPECT_EQ(ui_.updated().size(), 5u + 75u) << c.name;
    EXPECT_TRUE(sent_once_each(++updates)) << c.name;
    for (int index : kTangentControls) {
      EXPECT_EQ(disabled(index), !c.tangents) << c.name << ", " << index;
      EXPECT_EQ(collapsed(index), !c.tangents) << c.name << ", " << index;
    }
    for (int r = 0; r < 5; ++r)
      for (int col = 0; col < 5; ++col)
        for (int axis = 0; axis < 3; ++axis) {
          const int index = P::control_point(r, col, axis);
          // Point indices run from 0 to the grid's count inclusive, so only indices above it are
          // disabled: for the 7 x 1 grid, rows 2 to 4 are disabled and no column is; for 1 x 4,
          // columns 2 to 4 are disabled and no row is.
          EXPECT_EQ(disabled(index), r > c.rows || col > c.cols)
              << c.name << ": " << r << ", " << col << ", " << axis;
          // Point controls stay collapsed whether or not they are disabled.
          EXPECT_TRUE(collapsed(index)) << c.name << ": " << r << ", " << col << ", " << axis;
        }
    // After the update, the command's record holds the same grid bytes as the stored value.
    EXPECT_TRUE(same_bytes(record_->grid, *stored_)) << c.name;
  }
}

TEST_F(ParamUIUpdate, ReEnablingClearsOnlyTheDisabledFlag) {
  // The definition starts with the control bit as well as the disabled bit, so the test can show
  // that enabling tangents removes only the disabled bit.
  params_.def(P::kTangentTension).ui_flags = PF_PUI_DISABLED | PF_PUI_CONTROL;
  params_[P::kAutoTangentsEnable].bd.value = 1;
  ASSERT_EQ(call(PF_Cmd_UPDATE_PARAMS_UI), PF_Err_NONE);
  EXPECT_EQ(ui_.state(P::kTangentTension).ui_flags, PF_PUI_CONTROL);
}

TEST_F(ParamUIUpdate, AGridParameterWithoutAValueSendsNothing) {
  // With no grid value the command still returns no error; it reports through the message and
  // sends no interface update at all.
  params_[P::kMeshDistortion].arb_d.value = nullptr;
  EXPECT_EQ(call(PF_Cmd_UPDATE_PARAMS_UI), PF_Err_NONE);
  EXPECT_EQ(message_, "Bad Arb in Frame setup");
  EXPECT_TRUE(ui_.updated().empty());
}

TEST_F(ParamUIUpdate, AHostErrorIsTheCommandsResult) {
  // The third PF_UpdateParamUI call fails, and that failure code becomes the command's own result.
  host_.faults().arm("PF_UpdateParamUI", PF_Err_OUT_OF_MEMORY, 3);
  EXPECT_EQ(call(PF_Cmd_UPDATE_PARAMS_UI), PF_Err_OUT_OF_MEMORY);
}

}  // namespace
