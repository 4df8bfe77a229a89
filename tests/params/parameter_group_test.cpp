/*
 * Tests parameter set-up in three layers: make_params_setup_handler sorting ECWParameterGroup
 * entries by key and running them, ParamAppender declaring parameters through the host's
 * add_param, and the one-call helpers add_fixed_slider_param and install_custom_ui. Each test
 * builds a HostServices host and drives code through its in-data, or through a one-command
 * CommandTable via entry_of. It then inspects what the host's parameter registry recorded. Faults
 * are armed with fail_add_param_at or faults().arm before the code runs. The one-call helpers
 * report a host refusal by throwing, so those codes are read with thrown_error_code.
 */
#include "plugin/params/parameter_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_services.h"
#include "plugin/params/custom_ui_registration.h"
#include "plugin/params/fixed_slider_param.h"
#include "plugin/params/param_appender.h"
#include "support/table_entry.h"
#include "support/thrown_error_code.h"

namespace {

using tolvek::ECWParameterGroup;

// An entry that only notes that it ran.
ECWParameterGroup noting(std::vector<std::string>* ran, std::string tag, std::int32_t key,
                         PF_Err result = PF_Err_NONE) {
  // Builds an entry whose callback appends tag to *ran and answers result. The lambda copies the
  // pointer, the tag and the code, so the vector must outlive every handler built from it.
  return ECWParameterGroup(
      [=](PF_InData*, PF_OutData*) {
        ran->push_back(tag);
        return result;
      },
      key);
}

using fxhost::HostServices;

// Runs one PARAMS_SETUP through a table holding only this handler and returns the code the host's
// call reports.
PF_Err run_setup(const CommandHandler& handler, HostServices& host) {
  CommandTable table;
  table.add(PF_Cmd_PARAMS_SETUP, handler);
  return host.call(entry_of(table), PF_Cmd_PARAMS_SETUP).err;
}

TEST(ParameterGroups, RunInKeyOrderWithEqualKeysInListOrder) {
  std::vector<std::string> ran;
  // Keys 1, 3 and 5 each occur more than once. The expected a1,b1,g1,c3,d3,e5,f5 is sorted by key
  // with list order kept among equal keys, as a stable sort gives.
  const CommandHandler handler = make_params_setup_handler(
      {noting(&ran, "e5", 5), noting(&ran, "a1", 1), noting(&ran, "c3", 3), noting(&ran, "b1", 1),
       noting(&ran, "f5", 5), noting(&ran, "d3", 3), noting(&ran, "g1", 1)},
      9);
  HostServices host;
  EXPECT_EQ(run_setup(handler, host), PF_Err_NONE);
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "b1", "g1", "c3", "d3", "e5", "f5"}));
  // num_params comes from the handler's second argument, 9, not from how many entries ran.
  EXPECT_EQ(host.out_data().num_params, 9);
}

TEST(ParameterGroups, EveryRunDeclaresAgainInTheSameOrder) {
  std::vector<std::string> ran;
  const CommandHandler handler =
      make_params_setup_handler({noting(&ran, "b", 2), noting(&ran, "a", 1)}, 3);
  HostServices host;
  ASSERT_EQ(run_setup(handler, host), PF_Err_NONE);
  ASSERT_EQ(run_setup(handler, host), PF_Err_NONE);
  // Sorting does not use up the list: a second set-up on the same handler runs a then b again.
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST(ParameterGroups, AFailingEntryEndsSetUpWithItsCodeAndNoCount) {
  std::vector<std::string> ran;
  const CommandHandler handler = make_params_setup_handler(
      {noting(&ran, "a", 1), noting(&ran, "b", 2, PF_Err_OUT_OF_MEMORY), noting(&ran, "c", 3)}, 4);
  HostServices host;
  // Entry b fails with out-of-memory. c never runs, the code passes through unchanged, and
  // num_params stays 0 instead of becoming 4.
  EXPECT_EQ(run_setup(handler, host), PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(host.out_data().num_params, 0);
}

TEST(ParamAppender, OffersNothingAfterTheFirstRefusal) {
  HostServices host;
  // The host refuses the second add_param call, the checkbox after the group start.
  host.params().fail_add_param_at(2, PF_Err_INVALID_INDEX);
  PF_InData in_data = host.in_data();
  tolvek::ParamAppender add(&in_data);
  add.group_start("Group", 1, 0);
  add.checkbox("Box", 2, 0, true, "");
  add.angle("Angle", 3, 0, 45);
  add.popup("Popup", 4, 0, {"One", "Two"}, 1);
  add.fixed_slider("Fixed", 5, 0, {0, 1}, {0, 1}, 0, 0);
  add.group_end(6);
  // result() keeps the first refusal. Only two add_param calls reach the host and the registry
  // size stays 2, so the four later declarations are skipped rather than offered.
  EXPECT_EQ(add.result(), PF_Err_INVALID_INDEX);
  EXPECT_EQ(host.params().add_calls(), 2);
  EXPECT_EQ(host.params().size(), 2u);
}

TEST(ParamAppender, JoinsPopupChoicesWithBars) {
  HostServices host;
  PF_InData in_data = host.in_data();
  tolvek::ParamAppender add(&in_data);
  // Choices are joined with '|' and not escaped. The empty first choice leaves a leading bar and
  // commas inside a choice stay, giving "|X,Y,Z|Z only" with 3 choices. Index 1 is the first
  // parameter this appender added.
  add.popup("Popup", 4, 0, {"", "X,Y,Z", "Z only"}, 2);
  ASSERT_EQ(add.result(), PF_Err_NONE) << host.params().error();
  EXPECT_STREQ(host.params().at(1).def().u.pd.u.namesptr, "|X,Y,Z|Z only");
  EXPECT_EQ(host.params().at(1).def().u.pd.num_choices, 3);
}

TEST(FixedSliderParam, FillsTheRecordAndCutsTheLabel) {
  HostServices host;
  PF_InData in_data = host.in_data();
  // Values are 16.16 fixed point, so 3<<16 is 3.0. The 45-character label is cut to its first 31
  // characters, leaving room for the terminator in the name field.
  add_fixed_slider_param(&in_data, "A label far longer than thirty-one characters", PF_PUI_DISABLED,
                         0x66, 3 << 16, 2 << 16, 1 << 16, 20 << 16, 1 << 16, 10 << 16, 1,
                         PF_ValueDisplayFlag_PERCENT, 77);
  const PF_ParamDef& d = host.params().at(1).def();
  EXPECT_STREQ(d.name, "A label far longer than thirty-");
  EXPECT_EQ(d.param_type, PF_Param_FIX_SLIDER);
  EXPECT_EQ(d.ui_flags, PF_PUI_DISABLED);
  EXPECT_EQ(d.flags, 0x66);
  EXPECT_EQ(d.uu.id, 77);
  EXPECT_EQ(d.u.fd.value, 3 << 16);
  EXPECT_EQ(d.u.fd.dephault, 2 << 16);
  EXPECT_EQ(d.u.fd.valid_min, 1 << 16);
  EXPECT_EQ(d.u.fd.valid_max, 20 << 16);
  EXPECT_EQ(d.u.fd.slider_min, 1 << 16);
  EXPECT_EQ(d.u.fd.slider_max, 10 << 16);
  EXPECT_EQ(d.u.fd.precision, 1);
  EXPECT_EQ(d.u.fd.display_flags, PF_ValueDisplayFlag_PERCENT);
  // The value and description strings are left empty rather than filled from the value.
  EXPECT_STREQ(d.u.fd.value_str, "");
  EXPECT_STREQ(d.u.fd.value_desc, "");
}

TEST(FixedSliderParam, ThrowsTheHostsRefusal) {
  HostServices host;
  host.params().fail_add_param_at(1, PF_Err_OUT_OF_MEMORY);
  PF_InData in_data = host.in_data();
  // A refused first add_param surfaces as a thrown PF_Err carrying the host's own code.
  EXPECT_EQ(thrown_error_code([&] {
              add_fixed_slider_param(&in_data, "Rows", 0, 0, 0, 0, 0, 1 << 16, 0, 1 << 16, 0, 0, 3);
            }),
            PF_Err_OUT_OF_MEMORY);
}

TEST(CustomUi, AsksForCompositionLayerAndEffectWindowEvents) {
  HostServices host;
  PF_InData in_data = host.in_data();
  PF_OutData out_data{};
  EXPECT_EQ(install_custom_ui(&in_data, &out_data), PF_Err_NONE);
  ASSERT_EQ(host.params().ui_registrations().size(), 1u);
  const PF_CustomUIInfo& info = host.params().ui_registrations()[0].info;
  // 7 is the COMP, LAYER and EFFECT flags ORed, as the next check shows. The size and alignment
  // fields stay zero.
  EXPECT_EQ(info.events, 7);
  EXPECT_EQ(info.events, PF_CustomEFlag_COMP | PF_CustomEFlag_LAYER | PF_CustomEFlag_EFFECT);
  EXPECT_EQ(info.comp_ui_width, 0);
  EXPECT_EQ(info.layer_ui_height, 0);
  EXPECT_EQ(info.preview_ui_alignment, 0);
}

// As a host that lacks the callback: refused like a missing add_param.
TEST(CustomUi, WithoutTheHostsCallbackIsAnInvalidCallback) {
  HostServices host;
  PF_InData in_data = host.in_data();
  in_data.inter.register_ui = nullptr;
  PF_OutData out_data{};
  EXPECT_EQ(thrown_error_code([&] { install_custom_ui(&in_data, &out_data); }),
            PF_Err_INVALID_CALLBACK);
  // The missing callback is caught before anything reaches the registry.
  EXPECT_TRUE(host.params().ui_registrations().empty());
}

TEST(CustomUi, ThrowsTheHostsRefusal) {
  HostServices host;
  // The callback exists, but the armed fault makes it answer INVALID_CALLBACK, and
  // install_custom_ui throws that code.
  host.faults().arm("register_ui", PF_Err_INVALID_CALLBACK);
  PF_InData in_data = host.in_data();
  PF_OutData out_data{};
  EXPECT_EQ(thrown_error_code([&] { install_custom_ui(&in_data, &out_data); }),
            PF_Err_INVALID_CALLBACK);
}

}  // namespace
