/*
 * Feeds hand-built parameter definitions to ParamRegistry and checks which it accepts, which it
 * refuses, and the code it returns for each. Helpers build zeroed records of each kind, and a
 * table of cases drives one parameterized test that also checks size and error text. The single
 * tests cover the input layer present from construction and copies of every text the effect
 * passes. They also cover pointer stability as the list grows, the final count check, forced
 * refusals, and custom interface registrations. The last tests check which arbitrary-data defaults
 * the registry hands to its disposal callback.
 */
#include "host/effect/param_registry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace fxhost {
namespace {

// strncpy stops one byte short of the field, and the zeroed record keeps that last byte zero, so
// the name always ends in a terminator.
PF_ParamDef make_def(PF_ParamType type, A_long id, const char* name = "p") {
  PF_ParamDef def{};
  def.param_type = type;
  def.uu.id = id;
  std::strncpy(def.name, name, sizeof def.name - 1);
  return def;
}

// The value starts equal to the default, so a case tests only the default against the count.
PF_ParamDef popup(A_long id, const char* choices, A_short count, A_short dephault) {
  PF_ParamDef def = make_def(PF_Param_POPUP, id);
  def.u.pd.u.namesptr = choices;
  def.u.pd.num_choices = count;
  def.u.pd.dephault = dephault;
  def.u.pd.value = dephault;
  return def;
}

PF_ParamDef float_slider(A_long id, float valid_min, float valid_max, float slider_min,
                         float slider_max, float dephault) {
  PF_ParamDef def = make_def(PF_Param_FLOAT_SLIDER, id);
  def.u.fs_d.valid_min = valid_min;
  def.u.fs_d.valid_max = valid_max;
  def.u.fs_d.slider_min = slider_min;
  def.u.fs_d.slider_max = slider_max;
  def.u.fs_d.dephault = dephault;
  return def;
}

PF_ParamDef checkbox(A_long id, const char* label) {
  PF_ParamDef def = make_def(PF_Param_CHECKBOX, id);
  def.u.bd.u.nameptr = label;
  return def;
}

// Every byte of the name, the last included, is 'x', so the name has no terminator and must be
// refused.
PF_ParamDef unterminated_name() {
  PF_ParamDef def = make_def(PF_Param_NO_DATA, 7);
  std::memset(def.name, 'x', sizeof def.name);
  return def;
}

// Allows casting any integer, such as 42, into the type field to reach the unknown-type refusal.
PF_ParamDef with_type(A_long type) {
  PF_ParamDef def = make_def(PF_Param_NO_DATA, 7);
  def.param_type = static_cast<PF_ParamType>(type);
  return def;
}

// One table row: what names the case, before holds definitions appended first, and index is where
// def goes, with -1 for the end.
struct RuleCase {
  const char* what;
  std::vector<PF_ParamDef> before;  // accepted first
  PF_ParamDef def;
  A_long index;
  PF_Err expected;
};

// gtest calls this to show a failing case by its description instead of its raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.what; }

class RegistryRule : public ::testing::TestWithParam<RuleCase> {};

// A refusal must leave the size unchanged and set the error text. An acceptance adds exactly one
// entry and clears the error text.
TEST_P(RegistryRule, AcceptsOrRefusesAsTheHostWould) {
  const RuleCase& c = GetParam();
  ParamRegistry registry;
  for (const PF_ParamDef& def : c.before) ASSERT_EQ(registry.add_param(-1, &def), PF_Err_NONE);
  const std::size_t size_before = registry.size();

  EXPECT_EQ(registry.add_param(c.index, &c.def), c.expected) << c.what;
  if (c.expected == PF_Err_NONE) {
    EXPECT_EQ(registry.size(), size_before + 1);
    EXPECT_TRUE(registry.error().empty());
  } else {
    EXPECT_EQ(registry.size(), size_before) << "a refused parameter is not added";
    EXPECT_FALSE(registry.error().empty());
  }
}

// Group start with id 1231 and a float slider with id 74. Several cases reuse these to test how
// ids may be shared.
const PF_ParamDef kGroupStart = make_def(PF_Param_GROUP_START, 1231, "Auto Tangents");
const PF_ParamDef kValued74 = float_slider(74, -5000, 5000, -5000, 5000, 0);

// The cases set these rules. A popup's count must equal its '|'-separated entries, and its default
// runs from 1 to the count, so 2 of 2 is accepted while 0 and 3 are refused. A group end needs an
// open start. Ids may be shared between a group marker and a valued parameter, but never between
// two valued parameters. A slider range may exceed the valid range, but the default may not, and
// the valid range may not be upside down. A checkbox label may be empty but not null. An index
// equal to the size appends, while an index inside the list is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryRule,
    ::testing::Values(
        RuleCase{"unknown type", {}, with_type(42), -1, PF_Err_UNRECOGNIZED_PARAM_TYPE},
        RuleCase{
            "reserved type", {}, with_type(PF_Param_RESERVED), -1, PF_Err_UNRECOGNIZED_PARAM_TYPE},
        RuleCase{"popup count matches", {}, popup(8, "Off|On", 2, 2), -1, PF_Err_NONE},
        RuleCase{"popup count above its string",
                 {},
                 popup(8, "Off|On", 3, 1),
                 -1,
                 PF_Err_BAD_CALLBACK_PARAM},
        RuleCase{"popup count below its string",
                 {},
                 popup(8, "A|B|C", 2, 1),
                 -1,
                 PF_Err_BAD_CALLBACK_PARAM},
        RuleCase{
            "popup without a string", {}, popup(8, nullptr, 2, 1), -1, PF_Err_BAD_CALLBACK_PARAM},
        RuleCase{"popup default 0", {}, popup(8, "Off|On", 2, 0), -1, PF_Err_BAD_CALLBACK_PARAM},
        RuleCase{"popup default past the last choice",
                 {},
                 popup(8, "Off|On", 2, 3),
                 -1,
                 PF_Err_BAD_CALLBACK_PARAM},
        RuleCase{"group end without a start",
                 {},
                 make_def(PF_Param_GROUP_END, 5, ""),
                 -1,
                 PF_Err_BAD_CALLBACK_PARAM},
        RuleCase{"group end after its start",
                 {kGroupStart},
                 make_def(PF_Param_GROUP_END, 5, ""),
                 -1,
                 PF_Err_NONE},
        RuleCase{"group end sharing its start's id",
                 {kGroupStart},
                 make_def(PF_Param_GROUP_END, 1231, ""),
                 -1,
                 PF_Err_NONE},
        RuleCase{"group start sharing a valued parameter's id",
                 {kValued74},
                 make_def(PF_Param_GROUP_START, 74, "Row 1"),
                 -1,
                 PF_Err_NONE},
        RuleCase{"valued parameter sharing a group start's id",
                 {kGroupStart},
                 checkbox(1231, ""),
                 -1,
                 PF_Err_NONE},
        RuleCase{"two valued parameters sharing an id",
                 {kValued74},
                 checkbox(74, ""),
                 -1,
                 PF_Err_BAD_CALLBACK_PARAM},
        RuleCase{"slider range above the valid range",
                 {},
                 float_slider(1252, 0, 100, 0, 200, 0),
                 -1,
                 PF_Err_NONE},
        RuleCase{"default above the valid range",
                 {},
                 float_slider(1252, 0, 100, 0, 200, 150),
                 -1,
                 PF_Err_BAD_CALLBACK_PARAM},
        RuleCase{"valid range upside down",
                 {},
                 float_slider(1252, 100, 0, 0, 100, 50),
                 -1,
                 PF_Err_BAD_CALLBACK_PARAM},
        RuleCase{"checkbox without a label text",
                 {},
                 checkbox(9, nullptr),
                 -1,
                 PF_Err_BAD_CALLBACK_PARAM},
        RuleCase{"checkbox with an empty label text", {}, checkbox(9, ""), -1, PF_Err_NONE},
        RuleCase{
            "name without its terminator", {}, unterminated_name(), -1, PF_Err_BAD_CALLBACK_PARAM},
        RuleCase{"index of the end", {}, make_def(PF_Param_NO_DATA, 7), 1, PF_Err_NONE},
        RuleCase{"index inside the list",
                 {kValued74},
                 make_def(PF_Param_NO_DATA, 7),
                 1,
                 PF_Err_INVALID_INDEX}),
    [](const ::testing::TestParamInfo<RuleCase>& info) {
      // gtest needs names of letters, digits and underscores, so "popup default 0" becomes
      // "popup_default_0".
      std::string name;
      // The cast to unsigned char keeps isalnum defined for bytes above 127.
      for (const char* c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// A new registry already holds the input layer, so a final count of 1 verifies.
TEST(ParamRegistry, HoldsTheInputLayerAtIndexZero) {
  ParamRegistry registry;
  ASSERT_EQ(registry.size(), 1u);
  EXPECT_EQ(registry.at(0).def().param_type, PF_Param_LAYER);
  EXPECT_EQ(registry.verify_setup(1), PF_Err_NONE);
}

// A null definition is refused, and the input layer stays the only entry.
TEST(ParamRegistry, RefusesAMissingDefinition) {
  ParamRegistry registry;
  EXPECT_EQ(registry.add_param(-1, nullptr), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(registry.size(), 1u);
}

// The sources are overwritten after adding, so the expectations pass only if the registry stored
// its own copies. Those copies are what the stored definition's pointers now point at.
TEST(ParamRegistry, KeepsItsOwnCopyOfEveryText) {
  ParamRegistry registry;
  std::string choices = "Mirror|Shaded";
  std::string box = "Use layer transform";
  PF_ParamDef p = popup(31, choices.c_str(), 2, 1);
  std::strcpy(p.name, "Shade");
  PF_ParamDef c = checkbox(1161, box.c_str());
  ASSERT_EQ(registry.add_param(-1, &p), PF_Err_NONE);
  ASSERT_EQ(registry.add_param(-1, &c), PF_Err_NONE);
  // The effect's buffers change or go away once the call has returned.
  choices.assign(choices.size(), '#');
  box.assign(box.size(), '#');
  // The last byte is left alone so the overwritten name still ends in a terminator.
  std::memset(p.name, '#', sizeof p.name - 1);

  const RegisteredParam& shade = registry.at(1);
  EXPECT_EQ(shade.name(), "Shade");
  EXPECT_EQ(shade.choices(), (std::vector<std::string>{"Mirror", "Shaded"}));
  EXPECT_STREQ(shade.def().u.pd.u.namesptr, "Mirror|Shaded");
  EXPECT_EQ(registry.at(2).checkbox_label(), "Use layer transform");
  EXPECT_STREQ(registry.at(2).def().u.bd.u.nameptr, "Use layer transform");
}

// After 198 more appends, the stored label pointer is unchanged and still reads "Display", so
// growing the list must not move stored texts.
TEST(ParamRegistry, TextsStayValidWhileTheListGrows) {
  ParamRegistry registry;
  const PF_ParamDef first = checkbox(1, "Display");
  ASSERT_EQ(registry.add_param(-1, &first), PF_Err_NONE);
  const char* kept = registry.at(1).def().u.bd.u.nameptr;
  for (A_long id = 2; id < 200; ++id) {
    const PF_ParamDef more = checkbox(id, "");
    ASSERT_EQ(registry.add_param(-1, &more), PF_Err_NONE);
  }
  EXPECT_EQ(registry.at(1).def().u.bd.u.nameptr, kept);
  EXPECT_STREQ(kept, "Display");
}

// The count includes the input layer, so one added parameter makes 2. Both 1 and 3 are refused and
// leave error text.
TEST(ParamRegistry, VerifiesTheFinalCount) {
  ParamRegistry registry;
  const PF_ParamDef def = make_def(PF_Param_NO_DATA, 48);
  ASSERT_EQ(registry.add_param(-1, &def), PF_Err_NONE);
  EXPECT_EQ(registry.verify_setup(1), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(registry.verify_setup(3), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_FALSE(registry.error().empty());
  EXPECT_EQ(registry.verify_setup(2), PF_Err_NONE);
}

// The count of 2 matches, so the refusal can come only from the group left open.
TEST(ParamRegistry, VerifyingRefusesAnOpenGroup) {
  ParamRegistry registry;
  ASSERT_EQ(registry.add_param(-1, &kGroupStart), PF_Err_NONE);
  EXPECT_EQ(registry.verify_setup(2), PF_Err_INTERNAL_STRUCT_DAMAGED);
}

// The third add_param call is refused with the given code and is not added. The three accepted ids
// plus the input layer make 4 entries, and index 3 holds id 4.
TEST(ParamRegistry, RefusesTheChosenCallWithTheChosenCode) {
  ParamRegistry registry;
  registry.fail_add_param_at(3, PF_Err_OUT_OF_MEMORY);
  std::vector<PF_Err> results;
  for (A_long id = 1; id <= 4; ++id) {
    const PF_ParamDef def = checkbox(id, "");
    results.push_back(registry.add_param(-1, &def));
  }
  EXPECT_EQ(results, (std::vector<PF_Err>{0, 0, PF_Err_OUT_OF_MEMORY, 0}));
  EXPECT_EQ(registry.size(), 4u);
  EXPECT_EQ(registry.at(3).def().uu.id, 4);
}

// Events read 5 after the effect's record is cleared, so the registration was copied. The count of
// 2 is the input layer plus the one parameter. A second registration is refused until begin_setup
// starts a new set-up.
TEST(ParamRegistry, RecordsCustomInterfaceRegistrationsWithTheirPlace) {
  ParamRegistry registry;
  const PF_ParamDef def = make_def(PF_Param_NO_DATA, 48);
  ASSERT_EQ(registry.add_param(-1, &def), PF_Err_NONE);
  PF_CustomUIInfo info{};
  info.events = PF_CustomEFlag_COMP | PF_CustomEFlag_EFFECT;
  ASSERT_EQ(registry.register_ui(&info), PF_Err_NONE);
  info.events = 0;  // the effect's record may change afterwards
  ASSERT_EQ(registry.ui_registrations().size(), 1u);
  EXPECT_EQ(registry.ui_registrations()[0].info.events, 5);
  EXPECT_EQ(registry.ui_registrations()[0].param_count, 2u);
  EXPECT_EQ(registry.register_ui(nullptr), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(registry.register_ui(&info), PF_Err_BAD_CALLBACK_PARAM);  // one per set-up
  EXPECT_EQ(registry.ui_registrations().size(), 1u);
  registry.begin_setup();
  EXPECT_EQ(registry.register_ui(&info), PF_Err_NONE);
}

// The disposal callback receives each handle the registry owns. begin_setup gives back a at once
// and leaves only the input layer, and the registry's destruction then gives back b, in that
// order.
TEST(ParamRegistry, DisposesTheArbitraryDataDefaultsItOwns) {
  std::vector<PF_Handle> disposed;
  void* block_a = nullptr;
  void* block_b = nullptr;
  const PF_Handle a = &block_a;
  const PF_Handle b = &block_b;
  {
    ParamRegistry registry([&](std::size_t, PF_Handle h) { disposed.push_back(h); });
    PF_ParamDef arb = make_def(PF_Param_ARBITRARY_DATA, 4);
    arb.u.arb_d.dephault = a;
    ASSERT_EQ(registry.add_param(-1, &arb), PF_Err_NONE);
    registry.begin_setup();  // a second set-up forgets the first
    EXPECT_EQ(disposed, std::vector<PF_Handle>{a});
    EXPECT_EQ(registry.size(), 1u);
    arb.u.arb_d.dephault = b;
    ASSERT_EQ(registry.add_param(-1, &arb), PF_Err_NONE);
  }
  EXPECT_EQ(disposed, (std::vector<PF_Handle>{a, b}));
}

// The checkbox already holds id 4, so the arbitrary-data parameter is refused. Its default is
// never passed to the disposal callback, even when the registry is destroyed.
TEST(ParamRegistry, ARefusedArbitraryDataDefaultStaysWithTheEffect) {
  std::vector<PF_Handle> disposed;
  void* block = nullptr;
  {
    ParamRegistry registry([&](std::size_t, PF_Handle h) { disposed.push_back(h); });
    const PF_ParamDef valued = checkbox(4, "");
    ASSERT_EQ(registry.add_param(-1, &valued), PF_Err_NONE);
    PF_ParamDef arb = make_def(PF_Param_ARBITRARY_DATA, 4);  // id taken
    arb.u.arb_d.dephault = &block;
    ASSERT_NE(registry.add_param(-1, &arb), PF_Err_NONE);
  }
  EXPECT_TRUE(disposed.empty());
}

}  // namespace
}  // namespace fxhost
