// An effect instance in the composition: its sequence data through set-up,
// every later command and tear-down; the in-data time and the parameter
// values of a command at a frame; a user's change of a parameter.
#include "host/composition/applied_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "support/host_composition.h"
#include "support/named_case.h"
#include "support/stand_in_effect.h"

namespace {

using fxhost::AppliedEffect;

// Builds a composition with one solid layer and an effect that declares three parameters: a
// supervised slider, a second slider, and a float slider set to 1.5. The host puts one entry ahead
// of them, so every command array holds four and the declared parameters sit at indices 1 to 3.
class AppliedEffectTest : public ::testing::Test {
 protected:
  AppliedEffectTest() {
    fxhost::Composition comp;
    comp.layers.push_back(fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Solid"));
    host.composition.set_composition(comp);
    effect.params = {slider(1, 0, PF_ParamFlag_SUPERVISE), slider(2, 10), float_slider(3, 1.5)};
  }
  // The effect declares its parameters with the host services before the instance is built. The
  // instance is kept in a unique_ptr so that a test can destroy it early.
  AppliedEffect& apply() {
    effect.declare(host.services);
    applied = std::make_unique<AppliedEffect>(host.services, effect.entry(), arbitrary);
    return *applied;
  }
  std::vector<std::string> violations() { return host.services.log().violations(); }

  // Members are destroyed in reverse order, so applied goes first. Its tear-down still reaches a
  // live effect, arbitrary-data handler and host.
  InProcessComposition host;
  StandInEffect effect;
  NoArbitraryData arbitrary;
  std::unique_ptr<AppliedEffect> applied;
};

TEST_F(AppliedEffectTest, SequenceDataLivesFromSetUpToTearDown) {
  AppliedEffect& instance = apply();
  ASSERT_EQ(instance.set_up().err, PF_Err_NONE);
  const PF_Handle record = instance.sequence_data();
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(instance.run(PF_Cmd_SMART_RENDER, 3).err, PF_Err_NONE);
  ASSERT_EQ(instance.tear_down().err, PF_Err_NONE);

  // Set-up, then the interface update a host honouring the effect's rule
  // sends, the frame, and tear-down; each after set-up given the record.
  EXPECT_EQ(effect.commands(), (std::vector<PF_Cmd>{PF_Cmd_SEQUENCE_SETUP, PF_Cmd_UPDATE_PARAMS_UI,
                                                    PF_Cmd_SMART_RENDER, PF_Cmd_SEQUENCE_SETDOWN}));
  // Set-up is the command that creates the record, so it must receive none yet.
  EXPECT_EQ(effect.seen[0].sequence_data, nullptr);
  // Every later command, tear-down included, receives the very handle that set-up produced.
  for (std::size_t i = 1; i < effect.seen.size(); ++i)
    EXPECT_EQ(effect.seen[i].sequence_data, record) << i;
  // After tear-down the instance holds no record, and no handle remains live, so the effect
  // disposed of it.
  EXPECT_EQ(instance.sequence_data(), nullptr);
  EXPECT_EQ(host.services.handles().live_count(), 0u);
  EXPECT_EQ(violations(), std::vector<std::string>{});
}

// Destroying a set-up instance without calling tear_down must still send the tear-down command and
// free every handle.
TEST_F(AppliedEffectTest, AnInstanceThatGoesIsTornDown) {
  apply().set_up();
  applied.reset();
  EXPECT_EQ(effect.commands().back(), PF_Cmd_SEQUENCE_SETDOWN);
  EXPECT_EQ(host.services.handles().live_count(), 0u);
}

TEST_F(AppliedEffectTest, ReSetUpPassesTheRecordAndUpdatesTheInterface) {
  AppliedEffect& instance = apply();
  instance.set_up();
  const PF_Handle record = instance.sequence_data();
  ASSERT_EQ(instance.set_up_again().err, PF_Err_NONE);
  EXPECT_EQ(effect.commands(),
            (std::vector<PF_Cmd>{PF_Cmd_SEQUENCE_SETUP, PF_Cmd_UPDATE_PARAMS_UI,
                                 PF_Cmd_SEQUENCE_RESETUP, PF_Cmd_UPDATE_PARAMS_UI}));
  // The re-set-up command receives the existing record rather than a fresh one.
  EXPECT_EQ(effect.seen[2].sequence_data, record);
}

TEST_F(AppliedEffectTest, ALockKeptPastTheCommandIsABrokenRule) {
  effect.leave_locked_in_update = true;
  AppliedEffect& instance = apply();
  instance.set_up();
  ASSERT_EQ(violations().size(), 1u);
  EXPECT_NE(violations()[0].find("command 14 left handle "), std::string::npos) << violations()[0];
  EXPECT_NE(violations()[0].find(" locked 1 more time than unlocked"), std::string::npos);
  // Releases the lock the effect left on the record, so the record is not left locked after the
  // test.
  host.services.handles().unlock(instance.sequence_data());
}

TEST_F(AppliedEffectTest, ARecordLeftAtTearDownIsABrokenRule) {
  effect.keep_sequence_at_tear_down = true;
  AppliedEffect& instance = apply();
  instance.set_up();
  const PF_Handle record = instance.sequence_data();
  instance.tear_down();
  EXPECT_EQ(violations(),
            std::vector<std::string>{"sequence tear-down left its sequence data undisposed"});
  // The effect kept the record, so the test disposes of it itself.
  host.services.handles().dispose(record);
}

// The composition's frame rate, the frame to run, and the in-data current_time, time_step and
// time_scale expected for that frame.
struct Clock {
  std::string name;
  double fps;
  A_long frame;
  A_long current_time, time_step;
  A_u_long time_scale;
};

class InDataTime : public AppliedEffectTest, public ::testing::WithParamInterface<Clock> {};

TEST_P(InDataTime, FollowsTheFrameBeingRun) {
  const Clock& c = GetParam();
  // The frame rate is changed before the instance exists, so every command it sends uses the new
  // clock.
  host.composition.edit([&c](fxhost::Composition& comp) { comp.fps = c.fps; });
  AppliedEffect& instance = apply();
  instance.set_up();
  instance.run(PF_Cmd_SMART_RENDER, c.frame);
  const SeenCommand& seen = effect.seen.back();
  EXPECT_EQ(seen.current_time, c.current_time);
  EXPECT_EQ(seen.time_step, c.time_step);
  EXPECT_EQ(seen.time_scale, c.time_scale);
}

// Worked cases: at 25 fps, frame 7 is 7/25 s, giving time 7, step 1 and scale 25. At 29.97 fps the
// scale is 2997 and one frame is 100 units, so frame 3 is at time 300.
INSTANTIATE_TEST_SUITE_P(Cases, InDataTime,
                         ::testing::Values(Clock{"whole_frame_rate", 25, 7, 7, 1, 25},
                                           Clock{"ntsc_frame_rate", 29.97, 3, 300, 100, 2997}),
                         [](const auto& info) { return info.param.name; });

// Slider 2 is keyed at frame 0 with value 0 and at frame 10 with value 100, so frame 4 gives 40.
// The expression on parameter 3 adds ten times the time, and frame 4 is 0.16 s at 25 frames a
// second, which gives 1.5 + 1.6.
TEST_F(AppliedEffectTest, ParameterValuesFollowKeyframesAndExpressions) {
  AppliedEffect& instance = apply();
  PF_ParamDefUnion at_start = instance.instance().definition(2).u;
  PF_ParamDefUnion at_ten = at_start;
  at_start.sd.value = 0;
  at_ten.sd.value = 100;
  instance.instance().set_keyframe(2, 0, at_start);
  instance.instance().set_keyframe(2, 10, at_ten);
  host.composition.set_effect_expression(3, {"value + time * 10"});
  instance.set_up();
  instance.run(PF_Cmd_SMART_RENDER, 4);
  const SeenCommand& seen = effect.seen.back();
  ASSERT_EQ(seen.params.size(), 4u);
  EXPECT_EQ(seen.params[2].u.sd.value, 40);
  EXPECT_DOUBLE_EQ(seen.params[3].u.fs_d.value, 1.5 + 0.16 * 10);
}

// Parameter 1 is supervised, so changing it at frame 2 sends the user-change command and then the
// interface update. In that command the effect writes 77 into parameter 2 and flags it as changed.
TEST_F(AppliedEffectTest, ASupervisedChangeIsFollowedByThirteenThenFourteen) {
  effect.on_change = [](PF_ParamDef* p[]) {
    p[2]->u.sd.value = 77;
    p[2]->uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
  };
  AppliedEffect& instance = apply();
  instance.set_up();
  // Clearing the record of seen commands leaves only those caused by the change.
  effect.seen.clear();
  PF_ParamDefUnion value = instance.instance().definition(1).u;
  value.sd.value = 5;
  ASSERT_EQ(instance.change(1, value, 2).err, PF_Err_NONE);
  EXPECT_EQ(effect.commands(),
            (std::vector<PF_Cmd>{PF_Cmd_USER_CHANGED_PARAM, PF_Cmd_UPDATE_PARAMS_UI}));
  EXPECT_EQ(effect.seen[0].changed_index, 1);
  // The user-change command already carries the new value 5 at the changed index.
  EXPECT_EQ(effect.seen[0].params[1].u.sd.value, 5);
  // What the effect changed in the command the host keeps.
  EXPECT_EQ(effect.seen[1].params[2].u.sd.value, 77);
  EXPECT_EQ(instance.instance().value(2).sd.value, 77);

  effect.seen.clear();
  value = instance.instance().definition(2).u;
  value.sd.value = 3;
  ASSERT_EQ(instance.change(2, value, 2).err, PF_Err_NONE);
  EXPECT_TRUE(effect.seen.empty());  // not supervised: the effect hears nothing
  EXPECT_EQ(instance.instance().value(2).sd.value, 3);
}

// What an effect writes into the array stays within what the parameter
// declared: a host clamps it to the valid range (the range the effect
// registered, whatever it wrote into the def it was handed) and refuses a
// number that is none, so every value it holds can be stored and read again.
struct WrittenValue {
  // Names the generated test case.
  std::string name;
  // The definition the effect registers as its second parameter, the one the write targets.
  PF_ParamDef declared;
  // What the effect does to array entry 2 while handling the user change.
  std::function<void(PF_ParamDef&)> write;
  // Checks the value the host stored for parameter 2 after the change.
  std::function<void(const PF_ParamDefUnion&)> expect;
  bool breach = false;  // whether the host reports the write as a broken rule
};

// Sets the valid and the slider range to the same bounds, converted to fixed point.
PF_ParamDef fixed_slider_def(double low, double high) {
  PF_ParamDef def{};
  def.param_type = PF_Param_FIX_SLIDER;
  def.uu.id = 2;
  def.u.fd.valid_min = def.u.fd.slider_min = to_fixed(low);
  def.u.fd.valid_max = def.u.fd.slider_max = to_fixed(high);
  return def;
}

// Value and default both start at 1. A valid value runs from 1 to the number of choices.
PF_ParamDef popup_def(A_short choices) {
  PF_ParamDef def{};
  def.param_type = PF_Param_POPUP;
  def.uu.id = 2;
  def.u.pd.value = def.u.pd.dephault = 1;
  def.u.pd.num_choices = choices;
  def.u.pd.u.namesptr = "one|two|three";
  return def;
}

PF_ParamDef checkbox_def() {
  PF_ParamDef def{};
  def.param_type = PF_Param_CHECKBOX;
  def.uu.id = 2;
  def.u.bd.u.nameptr = "on";
  return def;
}

// Sets only the valid range. The case angle_of_any_size expects a range from 0 to 0 to bound
// nothing.
PF_ParamDef angle_def(double low, double high) {
  PF_ParamDef def{};
  def.param_type = PF_Param_ANGLE;
  def.uu.id = 2;
  def.u.ad.valid_min = to_fixed(low);
  def.u.ad.valid_max = to_fixed(high);
  return def;
}

class WrittenValueTest : public ::testing::TestWithParam<WrittenValue> {};

// Changing supervised parameter 1 at frame 0 makes the effect write into entry 2. The test then
// checks the stored value and how many broken rules were logged.
TEST_P(WrittenValueTest, IsHeldWithinTheDeclaredRange) {
  InProcessComposition host;
  fxhost::Composition comp;
  comp.layers.push_back(fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Solid"));
  host.composition.set_composition(comp);
  StandInEffect effect;
  effect.params = {slider(1, 0, PF_ParamFlag_SUPERVISE), GetParam().declared};
  const auto write = GetParam().write;
  effect.on_change = [write](PF_ParamDef* p[]) {
    write(*p[2]);
    p[2]->uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
  };
  effect.declare(host.services);
  // Three entries: the two declared parameters plus the one the host puts ahead of them.
  ASSERT_EQ(host.services.params().size(), 3u);
  NoArbitraryData arbitrary;
  AppliedEffect instance(host.services, effect.entry(), arbitrary);
  ASSERT_EQ(instance.set_up().err, PF_Err_NONE);
  PF_ParamDefUnion value = instance.instance().definition(1).u;
  value.sd.value = 5;
  ASSERT_EQ(instance.change(1, value, 0).err, PF_Err_NONE);
  GetParam().expect(instance.instance().value(2));
  EXPECT_EQ(host.services.log().violations().size(), GetParam().breach ? 1u : 0u);
}

// Expected results: 5840 is clamped to 1000, 2.5 to 1.0, -5840.25 to -5000 and an angle of 400 to
// 90. A popup value of 9 becomes 3 and 0 becomes 1, and a checkbox value of 7 becomes 1. A NaN
// leaves the previous value of 0.5 and is the one write counted as a broken rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenValueTest,
    ::testing::Values(
        WrittenValue{"slider_above", slider(2, 0), [](PF_ParamDef& d) { d.u.sd.value = 5840; },
                     [](const PF_ParamDefUnion& u) { EXPECT_EQ(u.sd.value, 1000); }},
        WrittenValue{"slider_below_with_its_range_widened", slider(2, 0),
                     [](PF_ParamDef& d) {
                       // The effect also widens its own copy of the lower bound, which the host
                       // must ignore.
                       d.u.sd.valid_min = -100000;
                       d.u.sd.value = -5840;
                     },
                     [](const PF_ParamDefUnion& u) {
                       // The registered range holds, so both the value and the reported valid_min
                       // come out as -1000.
                       EXPECT_EQ(u.sd.value, -1000);
                       EXPECT_EQ(u.sd.valid_min, -1000);
                     }},
        WrittenValue{"float_above", float_slider(2, 0.5, 0, 1),
                     [](PF_ParamDef& d) { d.u.fs_d.value = 2.5; },
                     [](const PF_ParamDefUnion& u) { EXPECT_EQ(u.fs_d.value, 1.0); }},
        WrittenValue{"float_not_a_number_is_refused", float_slider(2, 0.5, 0, 1),
                     [](PF_ParamDef& d) { d.u.fs_d.value = std::nan(""); },
                     [](const PF_ParamDefUnion& u) { EXPECT_EQ(u.fs_d.value, 0.5); }, true},
        WrittenValue{"fixed_below", fixed_slider_def(-5000, 5000),
                     [](PF_ParamDef& d) { d.u.fd.value = to_fixed(-5840.25); },
                     [](const PF_ParamDefUnion& u) { EXPECT_EQ(u.fd.value, to_fixed(-5000)); }},
        WrittenValue{"angle_above", angle_def(-90, 90),
                     [](PF_ParamDef& d) { d.u.ad.value = to_fixed(400); },
                     [](const PF_ParamDefUnion& u) { EXPECT_EQ(u.ad.value, to_fixed(90)); }},
        WrittenValue{"angle_of_any_size", angle_def(0, 0),
                     [](PF_ParamDef& d) { d.u.ad.value = to_fixed(720); },
                     [](const PF_ParamDefUnion& u) { EXPECT_EQ(u.ad.value, to_fixed(720)); }},
        WrittenValue{"popup_past_its_choices", popup_def(3),
                     [](PF_ParamDef& d) { d.u.pd.value = 9; },
                     [](const PF_ParamDefUnion& u) { EXPECT_EQ(u.pd.value, 3); }},
        WrittenValue{"popup_of_no_choice", popup_def(3), [](PF_ParamDef& d) { d.u.pd.value = 0; },
                     [](const PF_ParamDefUnion& u) { EXPECT_EQ(u.pd.value, 1); }},
        WrittenValue{"checkbox_of_seven", checkbox_def(), [](PF_ParamDef& d) { d.u.bd.value = 7; },
                     [](const PF_ParamDefUnion& u) { EXPECT_EQ(u.bd.value, 1); }}),
    CaseName());

}  // namespace
