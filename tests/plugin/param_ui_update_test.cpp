// The parameter-interface update: what the host's UpdateParamUI receives,
// through a stand-in of the "PF Param Utils Suite" that records it (the
// simulated host does not record interface updates yet).
#include <gtest/gtest.h>

#include <map>

#include "grid_params_fixture.h"
#include "sdk/pf_param_utils_suite.h"

namespace {

struct SentUI {
  A_long ui_flags;
  A_long flags;
};

class ParamUIUpdate : public GridParamsFixture {
 protected:
  ParamUIUpdate() {
    recorder_ = &sent_;
    suite_.PF_UpdateParamUI = [](PF_ProgPtr, PF_ParamIndex index, const PF_ParamDef* def) {
      EXPECT_EQ(recorder_->count(index), 0u) << "sent twice: " << index;
      (*recorder_)[index] = {def->ui_flags, def->flags};
      return PF_Err{PF_Err_NONE};
    };
    host_.suites().serve(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3, &suite_);
  }
  ~ParamUIUpdate() override { recorder_ = nullptr; }

  bool disabled(int index) { return sent_.at(index).ui_flags & PF_PUI_DISABLED; }
  bool collapsed(int index) { return sent_.at(index).flags & PF_ParamFlag_COLLAPSE_TWIRLY; }

  static inline std::map<int, SentUI>* recorder_ = nullptr;
  std::map<int, SentUI> sent_;
  PF_ParamUtilsSuite3 suite_{};
};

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
  for (const auto& c : cases) {
    sent_.clear();
    *stored_ = make_lattice(c.cols, c.rows);
    params_[P::kAutoTangentsEnable].bd.value = c.tangents;
    ASSERT_EQ(call(PF_Cmd_UPDATE_PARAMS_UI), PF_Err_NONE) << c.name;
    EXPECT_EQ(sent_.size(), 5u + 75u) << c.name;
    for (int index : kTangentControls) {
      EXPECT_EQ(disabled(index), !c.tangents) << c.name << ", " << index;
      EXPECT_EQ(collapsed(index), !c.tangents) << c.name << ", " << index;
    }
    for (int r = 0; r < 5; ++r)
      for (int col = 0; col < 5; ++col)
        for (int axis = 0; axis < 3; ++axis) {
          const int index = P::control_point(r, col, axis);
          EXPECT_EQ(disabled(index), r > c.rows || col > c.cols)
              << c.name << ": " << r << ", " << col << ", " << axis;
          EXPECT_TRUE(collapsed(index)) << c.name << ": " << r << ", " << col << ", " << axis;
        }
    EXPECT_TRUE(same_bytes(record_->grid, *stored_)) << c.name;
  }
}

TEST_F(ParamUIUpdate, ReEnablingClearsOnlyTheDisabledFlag) {
  params_.def(P::kTangentTension).ui_flags = PF_PUI_DISABLED | PF_PUI_CONTROL;
  params_[P::kAutoTangentsEnable].bd.value = 1;
  ASSERT_EQ(call(PF_Cmd_UPDATE_PARAMS_UI), PF_Err_NONE);
  EXPECT_EQ(sent_.at(P::kTangentTension).ui_flags, PF_PUI_CONTROL);
}

TEST_F(ParamUIUpdate, AGridParameterWithoutAValueSendsNothing) {
  params_[P::kMeshDistortion].arb_d.value = nullptr;
  EXPECT_EQ(call(PF_Cmd_UPDATE_PARAMS_UI), PF_Err_NONE);
  EXPECT_EQ(message_, "Bad Arb in Frame setup");
  EXPECT_TRUE(sent_.empty());
}

TEST_F(ParamUIUpdate, AHostErrorIsTheCommandsResult) {
  suite_.PF_UpdateParamUI = [](PF_ProgPtr, PF_ParamIndex, const PF_ParamDef*) {
    return PF_Err{PF_Err_OUT_OF_MEMORY};
  };
  EXPECT_EQ(call(PF_Cmd_UPDATE_PARAMS_UI), PF_Err_OUT_OF_MEMORY);
}

}  // namespace
