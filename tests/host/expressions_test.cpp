// Expressions evaluated by the host as the effect writes them: the texts it
// ties its 2D transform to the layer with, on its own parameters and on the
// layer's Scale and Rotation. One that fails at a frame (an error, a value
// its stream does not take, its budget, its memory) is switched off there
// with a message naming it, and the stream's own value serves. Expressions
// that read one another are evaluated one at a time, each read's value
// first, so that what a stream gives depends on the composition and the
// frame alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "helper_processes.h"
#include "host/composition/applied_effect.h"
#include "host/composition/composition_host.h"
#include "host/composition/expression_helper_program.h"
#include "host/composition/param_values.h"
#include "support/host_composition.h"
#include "support/named_case.h"
#include "support/stand_in_effect.h"
#include "temp_folder.h"

namespace {

using fxhost::Animated;
using fxhost::Property;

// Through the suites, the way the effect writes them.
void write_expression(const PF_InData& in, AEGP_PluginID id, bool on_layer, A_long which,
                      const char* text) {
  AcquiredSuite<AEGP_PFInterfaceSuite1> pf(in, kAEGPPFInterfaceSuite,
                                           kAEGPPFInterfaceSuiteVersion1);
  AcquiredSuite<AEGP_StreamSuite7> streams(in, kAEGPStreamSuite, kAEGPStreamSuiteVersion7);
  AcquiredSuite<AEGP_EffectSuite3> effects(in, kAEGPEffectSuite, kAEGPEffectSuiteVersion3);
  AEGP_StreamRefH stream = nullptr;
  AEGP_EffectRefH effect = nullptr;
  if (on_layer) {
    AEGP_LayerH layer = nullptr;
    pf->AEGP_GetEffectLayer(in.effect_ref, &layer);
    streams->AEGP_GetNewLayerStream(id, layer, AEGP_LayerStream(which), &stream);
  } else {
    pf->AEGP_GetNewEffectForEffect(id, in.effect_ref, &effect);
    streams->AEGP_GetNewEffectStreamByIndex(id, effect, which, &stream);
  }
  streams->AEGP_SetExpressionState(id, stream, true);
  streams->AEGP_SetExpression(id, stream, text);
  streams->AEGP_DisposeStream(stream);
  if (effect) effects->AEGP_DisposeEffect(effect);
}

class TieToLayer : public ::testing::Test {
 protected:
  TieToLayer() {
    fxhost::Composition comp;  // 1920 x 1080
    fxhost::Layer layer = fxhost::make_layer(comp, fxhost::LayerKind::kFootage, "Photo");
    layer.width = 1000;
    layer.height = 800;
    layer.properties[Property::kPosition] = Animated({1000, 600, 0});
    layer.properties[Property::kAnchor] = Animated({520, 390, 0});
    layer.properties[Property::kScale] = Animated({50, 60, 70});
    layer.properties[Property::kRotation] = Animated({0, 0, 30});
    comp.layers.push_back(layer);
    host.composition.set_composition(comp);
    // Disk ids apart from the indices, as the effect's own are.
    for (A_long index = 1; index <= 39; ++index)
      effect.params.push_back(float_slider(1000 + index, 7.5));
    effect.declare(host.services);
    instance = std::make_unique<fxhost::AppliedEffect>(host.services, effect.entry(), arbitrary);
    instance->set_up();
  }

  double layer_stream(A_long stream, int component = 0) {
    const A_Time start{0, 25};
    AEGP_StreamVal value{};
    AcquiredSuite<AEGP_StreamSuite7> streams(in, kAEGPStreamSuite, kAEGPStreamSuiteVersion7);
    streams->AEGP_GetLayerStreamValue(host.composition.layer_handle(0), AEGP_LayerStream(stream),
                                      AEGP_LTimeMode_CompTime, &start, false, &value, nullptr);
    return component == 0 ? value.three_d.x : component == 1 ? value.three_d.y : value.three_d.z;
  }
  double param_at_frame_zero(int index) {
    instance->run(PF_Cmd_SMART_RENDER, 0);
    return effect.seen.back().params.at(std::size_t(index)).u.fs_d.value;
  }
  void set_layer_expression(std::size_t layer, A_long stream, const std::string& text) {
    host.composition.edit(
        [&](fxhost::Composition& c) { c.layers.at(layer).expressions[stream] = {text}; });
  }

  // The expression of link i of a chain, given `next`, its read of link
  // i + 1's position; "" for none.
  using Link = std::function<std::string(int i, const std::string& next)>;
  // Layers L1 ... Ln after Photo, L<i> at index i with position [i, 0, 0],
  // their positions' expressions made by `link`.
  void make_chain(int n, const Link& link) {
    host.composition.edit([&](fxhost::Composition& c) {
      c.layers.resize(1);
      for (int i = 1; i <= n; ++i) {
        fxhost::Layer layer =
            fxhost::make_layer(c, fxhost::LayerKind::kSolid, "L" + std::to_string(i));
        layer.properties[Property::kPosition] = Animated({double(i), 0, 0});
        const std::string text =
            link(i, "thisComp.layer('L" + std::to_string(i + 1) + "').transform.position");
        if (!text.empty()) layer.expressions[AEGP_LayerStream_POSITION] = {text};
        c.layers.push_back(layer);
      }
    });
  }
  fxhost::Values position(std::size_t layer, double frame = 0) {
    return host.composition.stream_value(layer, AEGP_LayerStream_POSITION, frame);
  }
  std::uint64_t evaluations() const {
    return host.composition.expression_engine().evaluations_sent();
  }

  InProcessComposition host;
  PF_InData in = host.services.in_data();
  StandInEffect effect;
  NoArbitraryData arbitrary;
  std::unique_ptr<fxhost::AppliedEffect> instance;
};

TEST_F(TieToLayer, TheSixTextsEvaluateToTheLayersPlacement) {
  const AEGP_PluginID id = host.plugin_id;
  write_expression(in, id, false, 36, "transform.position[0]-thisComp.width/2.0");
  write_expression(in, id, false, 37, "transform.position[1]-thisComp.height/2.0");
  write_expression(in, id, false, 38, "transform.anchorPoint[0]-thisLayer.width/2.0");
  write_expression(in, id, false, 39, "transform.anchorPoint[1]-thisLayer.height/2.0");
  write_expression(in, id, true, AEGP_LayerStream_SCALE, "[100.0,100.0]//do not modify");
  write_expression(in, id, true, AEGP_LayerStream_ROTATION, "0.0 //do not modify");

  EXPECT_DOUBLE_EQ(param_at_frame_zero(36), 1000 - 960);
  EXPECT_DOUBLE_EQ(param_at_frame_zero(37), 600 - 540);
  EXPECT_DOUBLE_EQ(param_at_frame_zero(38), 520 - 500);
  EXPECT_DOUBLE_EQ(param_at_frame_zero(39), 390 - 400);
  EXPECT_EQ(layer_stream(AEGP_LayerStream_SCALE, 0), 100);
  EXPECT_EQ(layer_stream(AEGP_LayerStream_SCALE, 1), 100);
  EXPECT_EQ(layer_stream(AEGP_LayerStream_SCALE, 2), 70);  // left out: its own value
  EXPECT_EQ(layer_stream(AEGP_LayerStream_ROTATION), 0);
  EXPECT_TRUE(host.services.log().messages().empty());
  EXPECT_TRUE(host.services.log().violations().empty());
}

struct Failing {
  std::string name;
  std::string text;
  std::string reason;
};

// Holding much memory or going deep costs the helper CPU time of its own,
// many times more under a sanitizer. Tests of memory, depth and crashes give
// their expressions a budget none of them comes near on any machine, so
// that what they test decides, never the budget.
constexpr std::chrono::milliseconds kUnreachedBudget{120000};

class FailingExpression : public TieToLayer, public ::testing::WithParamInterface<Failing> {
 protected:
  FailingExpression() {
    host.composition.set_expression_limits(fxhost::ExpressionLimits().budget(kUnreachedBudget));
  }
};

TEST_P(FailingExpression, IsSwitchedOffWithAMessageAndTheOwnValueServes) {
  write_expression(in, host.plugin_id, false, 36, GetParam().text.c_str());
  EXPECT_DOUBLE_EQ(param_at_frame_zero(36), 7.5);
  const auto messages = host.services.log().messages();
  ASSERT_EQ(messages.size(), 1u);
  // Named by its disk id, as the scene names it.
  EXPECT_EQ(messages[0].rfind("expression of effect parameter 1036 switched off: ", 0), 0u)
      << messages[0];
  EXPECT_NE(messages[0].find(GetParam().reason), std::string::npos) << messages[0];
  EXPECT_LE(messages[0].size(), 300u) << "a text the expression made is shown whole";
  // Switched off at that frame: no second message, the own value again; and
  // kept as the user wrote it, as a saved scene holds it.
  EXPECT_DOUBLE_EQ(param_at_frame_zero(36), 7.5);
  EXPECT_EQ(host.services.log().messages().size(), 1u);
  const fxhost::Expression kept = host.composition.effect_expressions().at(36);
  EXPECT_TRUE(kept.enabled);
  EXPECT_EQ(kept.text, GetParam().text);
  EXPECT_TRUE(host.services.log().failures().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingExpression,
    ::testing::Values(
        Failing{"unknown_layer", "thisComp.layer('Nope').width", "no layer named"},
        Failing{"syntax_error", "transform.position[0] -", "SyntaxError"},
        Failing{"array_for_a_number", "[1, 2]", "expected a number, not an array"},
        Failing{"one_element_array", "[5]", "expected a number, not an array"},
        Failing{"not_a_number", "'wide'", "neither a number"},
        Failing{"infinite", "1/0", "expected a finite number, not inf"},
        Failing{"nan", "NaN", "expected a finite number, not nan"},
        Failing{"thrown", "throw new Error('boom')", "Error: boom"},
        Failing{"deep_recursion", "function f(n) { return f(n + 1) + 1; } f(0)", "RangeError"},
        Failing{"huge_allocation", "var s = 'x'; for (;;) s = s + s;", "alloc failed"},
        // The limit is on what the expression holds, not on each allocation.
        Failing{"many_large_allocations",
                "var a = []; for (var i = 0; i < 6; i++) a.push(new ArrayBuffer(16 << 20));"
                "a.length",
                "alloc failed"},
        // Any length of text it throws is shown cut.
        Failing{"long_thrown_text", "throw new Error('x'.repeat(1 << 20))", "Error: xxxxx"},
        // What it gives is read under its own limits: a getter is script.
        Failing{"a_getter_of_its_result_throws",
                "var a = [1]; Object.defineProperty(a, 0, {get: function () {"
                "  throw new Error('boom'); }}); a",
                "Error: boom"}),
    [](const auto& info) { return info.param.name; });

TEST_F(TieToLayer, AnExpressionOnItsOwnTransformIsACycleAndSwitchedOff) {
  host.composition.edit([](fxhost::Composition& c) {
    c.layers[0].expressions[AEGP_LayerStream_POSITION] = {"transform.position"};
  });
  EXPECT_EQ(layer_stream(AEGP_LayerStream_POSITION, 0), 1000);
  ASSERT_EQ(host.services.log().messages().size(), 1u);
  EXPECT_NE(host.services.log().messages()[0].find("depends on its own value"), std::string::npos)
      << host.services.log().messages()[0];
}

// What an expression gives is read while it runs, under its own limits: a
// getter of its result, or a proxy's trap, that throws fails that
// expression alone; one that reads a value not known yet reads it as any
// other read does; and so does the toString of what it threw.
struct Gives {
  std::string name;
  std::string photo;     // Photo's position
  std::string x;         // X's position, [9, 9, 0] of its own
  fxhost::Values value;  // of Photo's position
  std::vector<std::string> messages;
};

class WhatAnExpressionGives : public TieToLayer, public ::testing::WithParamInterface<Gives> {};

TEST_P(WhatAnExpressionGives, IsReadUnderItsOwnLimits) {
  const Gives& c = GetParam();
  host.composition.edit([&](fxhost::Composition& comp) {
    fxhost::Layer x = fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "X");
    x.properties[Property::kPosition] = Animated({9, 9, 0});
    x.expressions[AEGP_LayerStream_POSITION] = {c.x};
    comp.layers.push_back(x);
    comp.layers[0].expressions[AEGP_LayerStream_POSITION] = {c.photo};
  });
  EXPECT_EQ(position(0), c.value);
  EXPECT_EQ(host.services.log().messages(), c.messages);
  EXPECT_TRUE(host.services.log().failures().empty()) << host.services.log().failures()[0];
  EXPECT_EQ(host.composition.expression_engine().helpers_started(), 1u);
}

const std::string kGetterThrows =
    "var a = [0, 27, 0];"
    "Object.defineProperty(a, 0, {get: function () { throw new Error('boom'); }}); a";
const std::string kGives56 = "[5, 6, 0]";
const fxhost::Values kPhotosOwn{1000, 600, 0};
const std::string kPhotoOff = "expression of position on layer \"Photo\" switched off: ";

INSTANTIATE_TEST_SUITE_P(
    Cases, WhatAnExpressionGives,
    ::testing::Values(
        Gives{"a_getter_throws", kGetterThrows, kGives56, kPhotosOwn, {kPhotoOff + "Error: boom"}},
        Gives{"a_proxys_length_trap_throws",
              "new Proxy([1, 2, 0], {get: function (t, k) {"
              "  if (k === 'length') throw new Error('no length'); return t[k]; }})",
              kGives56,
              kPhotosOwn,
              {kPhotoOff + "Error: no length"}},
        Gives{"a_getter_reads_a_value_not_known_yet",
              "var a = [0, 27, 0]; Object.defineProperty(a, 0, {get: function () {"
              "  return thisComp.layer('X').transform.position[1]; }}); a",
              kGives56,
              {6, 27, 0},
              {}},
        Gives{"it_reads_one_whose_getter_throws",
              "thisComp.layer('X').transform.position",
              kGetterThrows,
              {9, 9, 0},
              {"expression of position on layer \"X\" switched off: Error: boom"}},
        Gives{"what_it_throws_reads_a_value_not_known_yet",
              "throw {toString: function () {"
              "  return 'at ' + thisComp.layer('X').transform.position[0]; }}",
              kGives56,
              kPhotosOwn,
              {kPhotoOff + "at 5"}}),
    CaseName());

// A value the layer's stream does not take, checked as a scene's value of it
// is: the layer's own value serves, and one message names the layer, the
// stream and the reason.
struct BadLayerValue {
  std::string name;
  A_long stream;
  std::string text;
  std::string reason;
};

class BadLayerExpression : public TieToLayer,
                           public ::testing::WithParamInterface<BadLayerValue> {};

TEST_P(BadLayerExpression, IsSwitchedOffWithAMessageAndTheOwnValueServes) {
  const BadLayerValue& c = GetParam();
  set_layer_expression(0, c.stream, c.text);
  if (c.stream == AEGP_LayerStream_POSITION) {
    EXPECT_EQ(layer_stream(c.stream, 0), 1000);
    EXPECT_EQ(layer_stream(c.stream, 1), 600);
    EXPECT_EQ(layer_stream(c.stream, 2), 0);
  } else {
    EXPECT_EQ(layer_stream(c.stream), 30);
  }
  const auto messages = host.services.log().messages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string stream = c.stream == AEGP_LayerStream_POSITION ? "position" : "rotation";
  EXPECT_EQ(messages[0],
            "expression of " + stream + " on layer \"Photo\" switched off: " + c.reason);
  EXPECT_TRUE(host.services.log().violations().empty());
  // Switched off at that frame: read again, no second message; and kept as
  // the user wrote it, as a saved scene holds it.
  layer_stream(c.stream);
  EXPECT_EQ(host.services.log().messages().size(), 1u);
  const fxhost::Expression kept = host.composition.layer(0).expressions.at(c.stream);
  EXPECT_TRUE(kept.enabled);
  EXPECT_EQ(kept.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadLayerExpression,
    ::testing::Values(
        BadLayerValue{"one_number_for_a_position", AEGP_LayerStream_POSITION, "[100]",
                      "expected an array of 2 to 3 numbers, not of 1"},
        BadLayerValue{"four_numbers_for_a_position", AEGP_LayerStream_POSITION, "[1, 2, 3, 4]",
                      "expected an array of 2 to 3 numbers, not of 4"},
        BadLayerValue{"a_number_for_a_position", AEGP_LayerStream_POSITION, "5",
                      "expected an array of 2 to 3 numbers, not a number"},
        BadLayerValue{"nan_in_a_position", AEGP_LayerStream_POSITION, "[NaN, 5, 0]",
                      "element 0: expected a finite number, not nan"},
        BadLayerValue{"infinity_in_a_position", AEGP_LayerStream_POSITION, "[0, -1/0]",
                      "element 1: expected a finite number, not -inf"},
        BadLayerValue{"beyond_any_scene_position", AEGP_LayerStream_POSITION, "[1e12, 0, 0]",
                      "element 0: expected a number from -1000000000 to 1000000000, not 1e+12"},
        BadLayerValue{"text_for_a_position", AEGP_LayerStream_POSITION, "'left'",
                      "the result is neither a number nor an array of numbers"},
        BadLayerValue{"text_in_a_position", AEGP_LayerStream_POSITION, "[1, 'two', 3]",
                      "element 1 of the result is not a number"},
        BadLayerValue{"thrown_in_a_position", AEGP_LayerStream_POSITION, "throw new Error('boom')",
                      "Error: boom"},
        BadLayerValue{"array_for_a_rotation", AEGP_LayerStream_ROTATION, "[30]",
                      "expected a number, not an array"},
        BadLayerValue{"nan_rotation", AEGP_LayerStream_ROTATION, "0/0",
                      "expected a finite number, not nan"}),
    [](const auto& info) { return info.param.name; });

// An expression that never ends, or calls a built-in that would run for
// minutes, fails when it has spent its budget of CPU time, like any failed
// expression; the expressions after it run. One that another expression
// reads is named itself and switched off, and the reader gets that stream's
// own value.
TEST_F(TieToLayer, ExpressionsPastTheirBudgetFailAndTheNextOnesRun) {
  host.composition.edit([](fxhost::Composition& c) {
    fxhost::Layer looping = fxhost::make_layer(c, fxhost::LayerKind::kSolid, "Looping");
    looping.properties[Property::kPosition] = Animated({123, 45, 0});
    looping.expressions[AEGP_LayerStream_POSITION] = {"for (;;) {}"};
    c.layers.push_back(looping);
  });
  const AEGP_PluginID id = host.plugin_id;
  write_expression(in, id, false, 36, "while (true) {}");
  write_expression(in, id, false, 37, "'a'.repeat(1 << 22).indexOf('a'.repeat(1 << 20) + 'b')");
  write_expression(in, id, false, 38, "thisComp.layer('Looping').transform.position[0] + 1");
  write_expression(in, id, false, 39, "transform.anchorPoint[1]-thisLayer.height/2.0");
  instance->run(PF_Cmd_SMART_RENDER, 0);
  const auto& params = effect.seen.back().params;
  EXPECT_EQ(params.at(36).u.fs_d.value, 7.5);
  EXPECT_EQ(params.at(37).u.fs_d.value, 7.5);
  EXPECT_EQ(params.at(38).u.fs_d.value, 123 + 1);
  EXPECT_EQ(params.at(39).u.fs_d.value, 390 - 400);
  // Switched off at that frame: read again, it is its own value, without a
  // second message; the scene keeps it as the user wrote it.
  EXPECT_EQ(host.composition.stream_value(1, AEGP_LayerStream_POSITION, 0),
            (fxhost::Values{123, 45, 0}));
  const std::string budget = "ran past its budget of 1 s of CPU time";
  EXPECT_EQ(host.services.log().messages(),
            (std::vector<std::string>{
                "expression of effect parameter 1036 switched off: " + budget,
                "expression of effect parameter 1037 switched off: " + budget,
                "expression of position on layer \"Looping\" switched off: " + budget}));
  EXPECT_TRUE(host.composition.layer(1).expressions.at(AEGP_LayerStream_POSITION).enabled);
  EXPECT_TRUE(host.composition.effect_expressions().at(36).enabled);
  EXPECT_TRUE(host.services.log().violations().empty());
}

// An expression reads another from deep inside the engine's own recursion,
// that one the next from as deep, and so on: the helper never crashes, in
// any chain. Each expression either gives its value or, gone deeper than
// the engine allows, fails itself with the engine's RangeError and is
// switched off; what reads it gets its own value.
enum class Fails { kNone, kFirst, kLast };

struct DeepRead {
  std::string name;
  int calls;          // native calls deep (a map() in a map() ...) where each reads the next
  std::string last;   // the expression at the chain's end, which reads nothing
  Fails fails;        // which expression fails, if one does
  std::string error;  // how; else the chain's value is the last one's, [1, 2, 0]
};

class ReadsFromDeepInTheEngine : public TieToLayer, public ::testing::WithParamInterface<DeepRead> {
 protected:
  ReadsFromDeepInTheEngine() {
    host.composition.set_expression_limits(fxhost::ExpressionLimits().budget(kUnreachedBudget));
  }
};

// The layer of "expression of position on layer "L7" switched off: ...",
// and the reason.
std::pair<int, std::string> switched_off(const std::string& message) {
  const std::string layer = "expression of position on layer \"L";
  const std::string off = "\" switched off: ";
  const std::size_t end = message.find(off);
  if (message.rfind(layer, 0) != 0 || end == std::string::npos) return {0, message};
  return {std::stoi(message.substr(layer.size(), end - layer.size())),
          message.substr(end + off.size())};
}

TEST_P(ReadsFromDeepInTheEngine, NeverCrashTheHelper) {
  const DeepRead& c = GetParam();
  for (const int length : {1, 2, 63}) {
    SCOPED_TRACE("a chain of " + std::to_string(length) + " reads");
    host.services.log().clear();
    // L1 reads L2 ... L`length` reads L`length + 1`, whose expression is the
    // case's last.
    make_chain(length + 1, [&](int i, const std::string& next) {
      return i > length ? c.last
                        : "function g(n) { return n == 0 ? " + next +
                              " : [n].map(function (x) { return g(x - 1); })[0]; } g(" +
                              std::to_string(c.calls) + ")";
    });
    const fxhost::Values top = position(1);
    const fxhost::ExpressionEngine& engine = host.composition.expression_engine();
    ASSERT_EQ(engine.helper_failures(), 0u) << engine.last_helper_failure();
    const auto failures = host.services.log().failures();
    ASSERT_TRUE(failures.empty()) << failures[0];
    const auto messages = host.services.log().messages();
    if (messages.empty()) {
      EXPECT_EQ(c.fails, Fails::kNone);
      EXPECT_EQ(top, (fxhost::Values{1, 2, 0}));
      continue;
    }
    ASSERT_EQ(messages.size(), 1u) << messages[1];
    // The one switched off answers its own value to the chain above it.
    const auto [failing, reason] = switched_off(messages[0]);
    EXPECT_EQ(top, (fxhost::Values{double(failing), 0, 0})) << messages[0];
    EXPECT_NE(c.fails, Fails::kNone) << messages[0];
    EXPECT_EQ(failing, c.fails == Fails::kFirst ? 1 : length + 1) << messages[0];
    EXPECT_EQ(reason.substr(0, c.error.size()), c.error) << messages[0];
  }
}

const std::string kEnd = "[1, 2, 0]";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadsFromDeepInTheEngine,
    ::testing::Values(
        DeepRead{"reads_at_once", 0, kEnd, Fails::kNone, ""},
        DeepRead{"reads_100_calls_deep", 100, kEnd, Fails::kNone, ""},
        DeepRead{"reads_480_calls_deep", 480, kEnd, Fails::kNone, ""},
        DeepRead{"reads_1000_calls_deep", 1000, kEnd, Fails::kFirst,
                 "RangeError: C stack depth limit"},
        DeepRead{"reads_5000_calls_deep", 5000, kEnd, Fails::kFirst,
                 "RangeError: C stack depth limit"},
        // Each of the engine's other limits, reached by the last, which
        // is read from deep inside the engine.
        DeepRead{"compiler_at_its_limit", 480,
                 "eval('('.repeat(2400) + '" + kEnd + "' + ')'.repeat(2400))", Fails::kNone, ""},
        DeepRead{"compiler_past_its_limit", 480,
                 "eval('('.repeat(3000) + '" + kEnd + "' + ')'.repeat(3000))", Fails::kLast,
                 "RangeError: compiler recursion limit"},
        DeepRead{
            "regexp_at_its_limit", 480,
            "new RegExp('(?:'.repeat(9990) + 'a' + ')'.repeat(9990)).test('a') ? " + kEnd + " : 0",
            Fails::kNone, ""},
        DeepRead{
            "regexp_past_its_limit", 480,
            "new RegExp('('.repeat(9990) + 'a' + ')'.repeat(9990)).test('a') ? " + kEnd + " : 0",
            Fails::kLast, "RangeError: regexp executor recursion limit"},
        DeepRead{"json_at_its_limit", 480,
                 "JSON.stringify(JSON.parse('['.repeat(999) + ']'.repeat(999))).length ? " + kEnd +
                     " : 0",
                 Fails::kNone, ""},
        DeepRead{"json_past_its_limit", 480,
                 "JSON.parse('['.repeat(1001) + ']'.repeat(1001)).length ? " + kEnd + " : 0",
                 Fails::kLast, "RangeError: decode recursion limit"},
        // JSON.stringify called again from its replacer at the innermost
        // of each of its levels: the most stack an engine was seen to use,
        // until it has used all its memory.
        DeepRead{"json_in_json_past_every_limit", 480,
                 "var a = []; for (var i = 0; i < 990; i++) a = [a];"
                 "function r(k, v) { if (Array.isArray(v) && v.length == 0) JSON.stringify(a, r);"
                 "  return v; }"
                 "JSON.stringify(a, r); " +
                     kEnd,
                 Fails::kLast, "Error: alloc failed"}),
    CaseName());

// The one link that reads nothing.
std::string ends_the_chain_at(int last, int i, const std::string& next) {
  return i < last ? next : "";
}

// Expressions read one another along a chain of any length: each is
// evaluated once its read is known, with no depth the host refuses and no
// message, in as many runs as the chain has links and reads.
TEST_F(TieToLayer, AChainOfAnyLengthIsReadToItsEnd) {
  constexpr int kLinks = 2000;
  make_chain(kLinks,
             [](int i, const std::string& next) { return ends_the_chain_at(kLinks, i, next); });
  const std::uint64_t before = evaluations();
  EXPECT_EQ(position(1), (fxhost::Values{kLinks, 0, 0}));
  // Each expression runs once to meet the read it needs, and once more
  // when that is known; the last reads a stream without one.
  EXPECT_EQ(evaluations() - before, std::uint64_t(2 * (kLinks - 1) - 1));
  EXPECT_TRUE(host.services.log().messages().empty()) << host.services.log().messages()[0];
  // Read by the effect's own expression too.
  write_expression(in, host.plugin_id, false, 36, "thisComp.layer('L1').transform.position[0]");
  EXPECT_EQ(param_at_frame_zero(36), double(kLinks));
  EXPECT_TRUE(host.services.log().messages().empty()) << host.services.log().messages()[0];
}

// What an expression gives, and whether it is switched off, is the same
// whatever was read before it and wherever its layer stands in the
// composition: a chain of 70 expressions read from its top, from its middle
// (L40) or through the effect's own expression (which reads L40), in each
// order, with the layers in the chain's order and reversed.
struct ChainOfReads {
  std::string name;
  // The expression of link i, reading `next`; that of the last link, L70.
  std::string (*link)(int i, const std::string& next);
  std::string end;
  double top, middle;  // what L1 gives, and L40 (read by the effect too)
  std::vector<std::string> messages;
};

constexpr int kChainOfReads = 70;

class ReadOrder : public TieToLayer, public ::testing::WithParamInterface<ChainOfReads> {
 protected:
  struct Outcome {
    std::map<std::string, fxhost::Values> values;  // each read's, then each link's by name
    std::vector<std::string> messages;
  };

  // The chain afresh, its layers in its order or reversed, then `reads` in
  // their order.
  Outcome read_in_order(const std::vector<std::string>& reads, bool reversed) {
    host.services.log().clear();
    host.composition.edit([&](fxhost::Composition& c) {
      c.layers.resize(1);
      for (int n = 1; n <= kChainOfReads; ++n) {
        const int i = reversed ? kChainOfReads + 1 - n : n;
        fxhost::Layer link =
            fxhost::make_layer(c, fxhost::LayerKind::kSolid, "L" + std::to_string(i));
        link.properties[Property::kPosition] = Animated({double(i), 0, 0});
        link.expressions[AEGP_LayerStream_POSITION] = {
            i == kChainOfReads ? GetParam().end
                               : GetParam().link(i, "thisComp.layer('L" + std::to_string(i + 1) +
                                                        "').transform.position")};
        c.layers.push_back(link);
      }
    });
    host.composition.set_effect_expression(36, {"thisComp.layer('L40').transform.position[0]"});
    const auto layer_of = [&](int i) { return std::size_t(reversed ? kChainOfReads + 1 - i : i); };
    Outcome outcome;
    for (const std::string& read : reads) {
      if (read == "effect")
        outcome.values[read] = {param_at_frame_zero(36)};
      else
        outcome.values[read] = position(layer_of(std::stoi(read.substr(1))));
    }
    for (int i = 1; i <= kChainOfReads; ++i)
      outcome.values["L" + std::to_string(i) + " after"] = position(layer_of(i));
    outcome.messages = host.services.log().messages();
    return outcome;
  }
};

TEST_P(ReadOrder, ChangesNoValueAndNoMessage) {
  const Outcome first = read_in_order({"L1", "L40", "effect"}, false);
  EXPECT_EQ(first.values.at("L1"), (fxhost::Values{GetParam().top, 0, 0}));
  EXPECT_EQ(first.values.at("L40"), (fxhost::Values{GetParam().middle, 0, 0}));
  EXPECT_EQ(first.values.at("effect"), (fxhost::Values{GetParam().middle}));
  EXPECT_EQ(first.messages, GetParam().messages);
  for (const bool reversed : {false, true}) {
    for (const auto& order : std::vector<std::vector<std::string>>{{"L1", "L40", "effect"},
                                                                   {"L40", "L1", "effect"},
                                                                   {"effect", "L1", "L40"},
                                                                   {"effect", "L40", "L1"}}) {
      SCOPED_TRACE("read " + order[0] + ", " + order[1] + ", then " + order[2] +
                   (reversed ? ", the layers reversed" : ""));
      const Outcome then = read_in_order(order, reversed);
      EXPECT_EQ(then.values, first.values);
      EXPECT_EQ(then.messages, first.messages);
    }
  }
}

std::string reads_the_next(int, const std::string& next) { return next; }

// L64 catches what its read throws and gives a value of its own then: that
// run waits for the read, and it is run again once the read is known.
std::string l64_catches(int i, const std::string& next) {
  return i == 64 ? "try { " + next + " } catch (e) { [-1, 0, 0] }" : next;
}

// Each does, and adds one to what it read: a value it gave without its
// read would show.
std::string each_catches(int, const std::string& next) {
  return "var p; try { p = " + next + " } catch (e) { p = [0, 0, 0] } [p[0] + 1, 0, 0]";
}

// L64 gives what its stream does not take where its read throws: its
// stream is not at fault when its read is not known yet.
std::string l64_fails(int i, const std::string& next) {
  return i == 64 ? "try { " + next + " } catch (e) { 'not known' }" : next;
}

const std::string kGives100 = "[100, 0, 0]";

std::vector<std::string> cycle_of_l65_to_l70() {
  std::vector<std::string> lines;
  for (int i = 65; i <= kChainOfReads; ++i)
    lines.push_back("expression of position on layer \"L" + std::to_string(i) +
                    "\" switched off: it depends on its own value");
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOrder,
    ::testing::Values(
        ChainOfReads{"each_reads_the_next", reads_the_next, kGives100, 100, 100, {}},
        ChainOfReads{"one_catches_the_read", l64_catches, kGives100, 100, 100, {}},
        ChainOfReads{"each_catches_the_read", each_catches, kGives100, 100 + 69, 100 + 30, {}},
        ChainOfReads{"one_fails_where_it_catches", l64_fails, kGives100, 100, 100, {}},
        // The chain's end reads back into it: L65 to L70 are a cycle, first
        // reached at the end of a chain of 65 reads.
        ChainOfReads{"ends_in_a_cycle", reads_the_next, "thisComp.layer('L65').transform.position",
                     65, 65, cycle_of_l65_to_l70()}),
    CaseName());

// A stream's value depends on its frame alone: an expression that fails at
// one frame is switched off there, and works at every other, whichever
// frames were read before and in whichever order.
TEST_F(TieToLayer, AFailureAtOneFrameLeavesTheOthersAlone) {
  make_chain(2, [](int i, const std::string& next) {
    return i == 1 ? "[" + next + "[0] + 100, 0, 0]"
                  : "Math.round(time * 25) == 2 ? 'not at frame 2' : [time * 25, 0, 0]";
  });
  const auto expected = [](int frame) {
    return fxhost::Values{double(frame == 2 ? 2 + 100 : frame + 100), 0, 0};
  };
  const std::string off =
      "expression of position on layer \"L2\" switched off: the result is neither a number nor "
      "an array of numbers";
  for (const auto& frames :
       std::vector<std::vector<int>>{{0, 1, 2, 3, 4}, {4, 3}, {4, 3, 2, 1, 0}}) {
    SCOPED_TRACE("frames from " + std::to_string(frames[0]));
    host.composition.forget_expression_values();
    host.services.log().clear();
    for (const int frame : frames) EXPECT_EQ(position(1, frame), expected(frame)) << frame;
    const bool reads_2 = std::find(frames.begin(), frames.end(), 2) != frames.end();
    EXPECT_EQ(host.services.log().messages(),
              reads_2 ? std::vector<std::string>{off} : std::vector<std::string>{});
  }
}

// Expressions that read one another round a cycle are switched off, each of
// them, whichever of them was read first, and whatever one made of the
// error the cycle threw into it, with the same lines; an expression that
// reads one of them gets that one's own value.
struct Cycle {
  std::string name;
  std::string c;  // the expression of C, which reads A
};

class ACycle : public TieToLayer, public ::testing::WithParamInterface<Cycle> {};

TEST_P(ACycle, SwitchesOffEveryMemberWhicheverIsReadFirst) {
  const std::vector<std::string> names{"A", "B", "C", "Reader"};
  std::vector<std::string> expected;
  for (const std::string member : {"A", "B", "C"})
    expected.push_back("expression of position on layer \"" + member +
                       "\" switched off: it depends on its own value");
  for (std::size_t first = 0; first < names.size(); ++first) {
    SCOPED_TRACE(names[first] + " read first");
    host.services.log().clear();
    host.composition.edit([&](fxhost::Composition& comp) {
      comp.layers.resize(1);
      const std::vector<std::string> texts{
          "thisComp.layer('B').transform.position", "thisComp.layer('C').transform.position",
          GetParam().c, "[thisComp.layer('A').transform.position[0] + 100, 0, 0]"};
      for (std::size_t i = 0; i < names.size(); ++i) {
        fxhost::Layer layer = fxhost::make_layer(comp, fxhost::LayerKind::kSolid, names[i]);
        layer.properties[Property::kPosition] = Animated({double(i + 1), 0, 0});
        layer.expressions[AEGP_LayerStream_POSITION] = {texts[i]};
        comp.layers.push_back(layer);
      }
    });
    position(1 + first);
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(position(1 + i), (fxhost::Values{i == 3 ? 101.0 : double(i + 1), 0, 0}))
          << names[i];
    EXPECT_EQ(host.services.log().messages(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ACycle,
    ::testing::Values(Cycle{"each_reads_the_next", "thisComp.layer('A').transform.position"},
                      Cycle{"one_catches_the_error",
                            "try { thisComp.layer('A').transform.position } catch (e) { [7, 7, 0] "
                            "}"}),
    CaseName());

// Each expression has the expressions' memory to itself, however much what
// reads it or what it reads holds: none is switched off for another's
// memory. One that wants more than there is fails itself, and what reads it
// gets its stream's own value.
struct MemoryCase {
  std::string name;
  std::string reader;             // the effect's parameter 36
  std::vector<std::string> read;  // positions of "Read 1", "Read 2", ... each may read the next
  double value;                   // of the parameter
  std::vector<std::string> messages;
};

class MemoryOfReads : public TieToLayer, public ::testing::WithParamInterface<MemoryCase> {
 protected:
  void read_by_the_effect(const MemoryCase& c) {
    host.composition.edit([&](fxhost::Composition& comp) {
      for (std::size_t i = 0; i < c.read.size(); ++i) {
        fxhost::Layer read =
            fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Read " + std::to_string(i + 1));
        read.properties[Property::kPosition] = Animated({9, 9, 0});
        read.expressions[AEGP_LayerStream_POSITION] = {c.read[i]};
        comp.layers.push_back(read);
      }
    });
    write_expression(in, host.plugin_id, false, 36, c.reader.c_str());
    EXPECT_DOUBLE_EQ(param_at_frame_zero(36), c.value);
    EXPECT_EQ(host.services.log().messages(), c.messages);
    EXPECT_TRUE(host.services.log().failures().empty()) << host.services.log().failures()[0];
  }
};

class MemoryOfEach : public MemoryOfReads {
 protected:
  MemoryOfEach() {
    host.composition.set_expression_limits(fxhost::ExpressionLimits().budget(kUnreachedBudget));
  }
};

TEST_P(MemoryOfEach, IsItsOwn) { read_by_the_effect(GetParam()); }

// Takes all the memory there is, but for less than an engine needs: large
// buffers first, then smaller ones.
const std::string kHoldsTheMemory =
    "var held = []; [1 << 20, 16 << 10, 1 << 10].forEach(function (size) {"
    "  try { for (;;) held.push(new ArrayBuffer(size)); } catch (e) {} });";
const std::string kReadsTheFirst = "thisComp.layer('Read 1').transform.position[0] + 1";
const std::string kReadsTheNext = "thisComp.layer('Read 2').transform.position";

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryOfEach,
    ::testing::Values(
        MemoryCase{"all_of_it_held_by_the_reader",
                   kHoldsTheMemory + kReadsTheFirst,
                   std::vector<std::string>{"[5, 6, 0]"},
                   5 + 1,
                   {}},
        MemoryCase{"all_of_it_held_by_each",
                   kHoldsTheMemory + kReadsTheFirst,
                   std::vector<std::string>{kHoldsTheMemory + "[5, 6, 0]"},
                   5 + 1,
                   {}},
        MemoryCase{"most_of_it_held_by_the_reader_and_the_one_read",
                   "var b = new ArrayBuffer(31 << 20);" + kReadsTheFirst,
                   std::vector<std::string>{"var c = new ArrayBuffer(31 << 20); [5, 6, 0]"},
                   5 + 1,
                   {}},
        // Through one in the middle that holds little.
        MemoryCase{"held_at_both_ends_of_a_chain",
                   "var b = new ArrayBuffer(25 << 20);" + kReadsTheFirst,
                   {kReadsTheNext, "var d = new ArrayBuffer(10 << 20); [5, 6, 0]"},
                   5 + 1,
                   {}},
        MemoryCase{"held_all_along_a_chain",
                   "var b = new ArrayBuffer(20 << 20);" + kReadsTheFirst,
                   {"var c = new ArrayBuffer(20 << 20);" + kReadsTheNext,
                    "var d = new ArrayBuffer(20 << 20); [5, 6, 0]"},
                   5 + 1,
                   {}},
        // More than the limit on its own: the one read fails itself.
        MemoryCase{"wanted_by_the_one_read",
                   "var b = new ArrayBuffer(31 << 20);" + kReadsTheFirst,
                   std::vector<std::string>{"var c = new ArrayBuffer(33 << 20); [5, 6, 0]"},
                   9 + 1,
                   {"expression of position on layer \"Read 1\" switched off: Error: alloc "
                    "failed"}}),
    CaseName());

// What the effect reads of a chain whose ends hold much of the memory is
// the same whether a layer's expression read the middle of it first.
TEST_F(TieToLayer, WhatWasReadBeforeDecidesNoBlameForMemory) {
  host.composition.set_expression_limits(fxhost::ExpressionLimits().budget(kUnreachedBudget));
  host.composition.edit([&](fxhost::Composition& comp) {
    const std::vector<std::string> texts{"var b = new ArrayBuffer(25 << 20);" + kReadsTheNext,
                                         "var d = new ArrayBuffer(10 << 20); [5, 6, 0]"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
      fxhost::Layer read =
          fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Read " + std::to_string(i + 1));
      read.properties[Property::kPosition] = Animated({9, 9, 0});
      read.expressions[AEGP_LayerStream_POSITION] = {texts[i]};
      comp.layers.push_back(read);
    }
  });
  write_expression(in, host.plugin_id, false, 37, "thisComp.layer('Read 2').transform.position[0]");
  write_expression(in, host.plugin_id, false, 36, kReadsTheFirst.c_str());
  instance->run(PF_Cmd_SMART_RENDER, 0);
  EXPECT_EQ(effect.seen.back().params.at(36).u.fs_d.value, 5 + 1);
  EXPECT_EQ(effect.seen.back().params.at(37).u.fs_d.value, 5);
  EXPECT_TRUE(host.services.log().messages().empty()) << host.services.log().messages()[0];
}

const std::string kKeepsAllocating =
    "var a = []; for (;;) { try { a.push({x: [1, 2, 3]}); } catch (e) {} }";
const std::string kBudget = fxhost::budget_text(fxhost::kExpressionBudget);

// Caught, the failure to allocate goes on at the limit, each time with an
// error made: until the budget is spent. The one that does it is switched
// off for its budget, whether it is read or not.
INSTANTIATE_TEST_SUITE_P(
    RefusedWithoutEnd, MemoryOfReads,
    ::testing::Values(MemoryCase{"by_the_reader",
                                 kHoldsTheMemory + kKeepsAllocating,
                                 {},
                                 7.5,
                                 {"expression of effect parameter 1036 switched off: " + kBudget}},
                      MemoryCase{
                          "by_the_one_read",
                          kReadsTheFirst,
                          {kHoldsTheMemory + kKeepsAllocating},
                          9 + 1,
                          {"expression of position on layer \"Read 1\" switched off: " + kBudget}}),
    CaseName());

TEST_P(MemoryOfReads, SpendsTheBudgetOfTheOneThatGoesOnAllocating) {
  read_by_the_effect(GetParam());
}

// A run of an expression ends at its first read of a value not known yet:
// nothing of its script runs after it (no catch, no finally), so what the
// script would have done then (given a value of its own, a value its
// stream does not take, thrown, looped, run out of memory, retried the read
// until it got a value) costs nothing and is never the reader's failure. It
// runs again once the read is known, and gives the value it gives then,
// with no message, in the one helper.
struct AfterTheRead {
  std::string name;
  std::string then;  // what follows the block that reads
};

class CatchingAReadNotKnownYet : public TieToLayer,
                                 public ::testing::WithParamInterface<AfterTheRead> {};

TEST_P(CatchingAReadNotKnownYet, IsNeverTheReadersFailure) {
  host.composition.set_expression_limits(
      fxhost::ExpressionLimits().budget(std::chrono::milliseconds(200)));
  make_chain(2, [&](int i, const std::string& next) {
    return i == 1 ? "var p; try { p = " + next + "; } " + GetParam().then + " [p[0] + 100, 0, 0]"
                  : "[5, 6, 0]";
  });
  const std::uint64_t before = evaluations();
  EXPECT_EQ(position(1), (fxhost::Values{105, 0, 0}));
  EXPECT_EQ(evaluations() - before, 3u);
  EXPECT_TRUE(host.services.log().messages().empty()) << host.services.log().messages()[0];
  EXPECT_TRUE(host.services.log().failures().empty()) << host.services.log().failures()[0];
  EXPECT_EQ(host.composition.expression_engine().helpers_started(), 1u)
      << "a helper was stopped at its budget";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatchingAReadNotKnownYet,
    ::testing::Values(
        AfterTheRead{"gives_a_value", "catch (e) { p = [1, 0, 0]; }"},
        AfterTheRead{"gives_what_its_stream_does_not_take", "catch (e) { p = ['wide']; }"},
        AfterTheRead{"throws", "catch (e) { throw new Error('not now'); }"},
        AfterTheRead{"loops", "catch (e) { for (;;) {} }"},
        AfterTheRead{"runs_out_of_memory", "catch (e) { var s = 'x'; for (;;) s = s + s; }"},
        AfterTheRead{"keeps_allocating", "catch (e) { " + kKeepsAllocating + " }"},
        AfterTheRead{"retries_until_it_reads",
                     "catch (e) { for (;;) { try { p = thisComp.layer('L2').transform.position;"
                     "  break; } catch (f) {} } }"},
        AfterTheRead{"loops_in_finally", "finally { if (p === undefined) for (;;) {} }"}),
    CaseName());

// Only the first read not known yet is followed, as the run ends there: X
// reads B only where its read of A failed, and B reads X, which is no
// cycle.
TEST_F(TieToLayer, ARunEndsAtItsFirstReadNotKnownYet) {
  host.composition.edit([](fxhost::Composition& c) {
    const std::vector<std::pair<std::string, std::string>> layers{
        {"A", "[5, 6, 0]"},
        {"X",
         "try { thisComp.layer('A').transform.position } "
         "catch (e) { thisComp.layer('B').transform.position }"},
        {"B", "thisComp.layer('X').transform.position"}};
    for (const auto& [name, text] : layers) {
      fxhost::Layer layer = fxhost::make_layer(c, fxhost::LayerKind::kSolid, name);
      layer.properties[Property::kPosition] = Animated({9, 9, 0});
      layer.expressions[AEGP_LayerStream_POSITION] = {text};
      c.layers.push_back(layer);
    }
  });
  EXPECT_EQ(position(2), (fxhost::Values{5, 6, 0}));
  EXPECT_EQ(position(3), (fxhost::Values{5, 6, 0}));
  EXPECT_TRUE(host.services.log().messages().empty()) << host.services.log().messages()[0];
}

// Each stream's expression is evaluated once at a frame, however many
// expressions read it: a chain of layers each reading the next twice takes
// as many runs as a chain that reads it once (each expression once to meet
// its read, once more when that is known), not two to the power of their
// number. The chain grows from short, where a lost memo shows at once, to
// long, where it would not end.
TEST_F(TieToLayer, AnExpressionReadManyTimesIsEvaluatedOnce) {
  const auto make_twice_read_chain = [&](int length) {
    make_chain(length, [length](int i, const std::string& next) {
      return i < length ? "[" + next + "[0] + " + next + "[0], 0, 0]" : "";
    });
    host.composition.edit([&](fxhost::Composition& c) {
      for (std::size_t i = 1; i < c.layers.size(); ++i)
        c.layers[i].properties[Property::kPosition] = Animated({1, 0, 0});
    });
  };
  const auto runs_of = [](int expressions) { return std::uint64_t(2 * expressions - 1); };
  for (const int length : {2, 3, 4, 6, 8, 12, 16, 24}) {
    SCOPED_TRACE("a chain of " + std::to_string(length));
    make_twice_read_chain(length);
    const std::uint64_t before = evaluations();
    ASSERT_EQ(position(1), (fxhost::Values{double(1 << (length - 1)), 0, 0}));
    ASSERT_EQ(evaluations() - before, runs_of(length - 1));
    EXPECT_TRUE(host.services.log().messages().empty()) << host.services.log().messages()[0];
    // Remembered from one read to the next: read again, from the top or
    // the middle, none is evaluated again.
    position(1);
    position(std::size_t(length / 2));
    ASSERT_EQ(evaluations() - before, runs_of(length - 1));
  }
  // Changed, each is evaluated again, as few times.
  host.composition.edit([&](fxhost::Composition& c) {
    c.layers.back().properties[Property::kPosition] = Animated({2, 0, 0});
  });
  const std::uint64_t before = evaluations();
  EXPECT_EQ(position(1), (fxhost::Values{double(1 << 24), 0, 0}));
  EXPECT_EQ(evaluations() - before, runs_of(23));
}

// The helper's memory is bounded whatever the expressions do: along a chain
// of expressions that each take some 17 MB of stack and 4 MiB of buffers,
// let them go and then read on, the helper holds about what one of them
// takes, never their sum.
TEST_F(TieToLayer, AChainOfDeepExpressionsHoldsAsMuchAsOne) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer holds freed memory back to catch its reuse; here that
  // would hide what the expressions hold.
  const char* given = std::getenv("ASAN_OPTIONS");
  const std::string options = given ? given : "";
  setenv("ASAN_OPTIONS", (options + ":quarantine_size_mb=1").c_str(), 1);
#endif
  host.composition.set_expression_limits(fxhost::ExpressionLimits().budget(kUnreachedBudget));
  // JSON.stringify of an array 400 deep, called again from its replacer 200
  // times.
  const auto deep_then = [](const std::string& next) {
    return "var a = []; for (var j = 0; j < 400; j++) a = [a]; var left = 200;"
           "function r(k, v) { if (Array.isArray(v) && v.length == 0 && left-- > 0)"
           "  JSON.stringify(a, r); return v; }"
           "JSON.stringify(a, r); a = null;"
           "var b = []; for (var j = 0; j < 4; j++) b.push(new ArrayBuffer(1 << 20));"
           "b = null; Duktape.gc(); " +
           next;
  };
  make_chain(2, [&](int i, const std::string& next) { return i == 1 ? deep_then(next) : ""; });
  EXPECT_EQ(position(1), (fxhost::Values{2, 0, 0}));
  const std::set<pid_t> helpers = expression_helpers();
#if defined(__SANITIZE_ADDRESS__)
  setenv("ASAN_OPTIONS", options.c_str(), 1);
#endif
  ASSERT_EQ(helpers.size(), 1u);
  const std::uint64_t one = peak_memory(*helpers.begin()).resident;
  constexpr int kLinks = 8;
  make_chain(kLinks + 1,
             [&](int i, const std::string& next) { return i <= kLinks ? deep_then(next) : ""; });
  EXPECT_EQ(position(1), (fxhost::Values{kLinks + 1, 0, 0}));
  EXPECT_TRUE(host.services.log().messages().empty()) << host.services.log().messages()[0];
  ASSERT_EQ(expression_helpers(), helpers);
  const PeakMemory peak = peak_memory(*helpers.begin());
  EXPECT_LT(peak.resident, one + (std::uint64_t(16) << 20)) << "one alone: " << one;
#if !defined(__SANITIZE_ADDRESS__)
  // A sanitizer reserves far more address space than it uses.
  EXPECT_LT(peak.address_space, std::uint64_t(4) << 30);
#endif
}

// A layer's name may be any length; a message shows its start.
TEST_F(TieToLayer, AMessageShowsTheStartOfALongName) {
  const std::string name(100000, 'N');
  host.composition.edit([&](fxhost::Composition& c) { c.layers[0].name = name; });
  set_layer_expression(0, AEGP_LayerStream_ROTATION, "'wide'");
  EXPECT_EQ(layer_stream(AEGP_LayerStream_ROTATION), 30);
  ASSERT_EQ(host.services.log().messages().size(), 1u);
  EXPECT_EQ(host.services.log().messages()[0],
            "expression of rotation on layer \"" + name.substr(0, 200) +
                " ...\" switched off: the result is neither a number nor an array of numbers");
}

// A layer's name reaches an expression only when it reads it: a name of
// 17 MiB, which the engine's 32 MiB cannot hold twice over, costs an
// expression that does not read it nothing, and fails the one that does.
struct LongName {
  std::string name;
  std::string text;
  fxhost::Values value;
  std::string message;  // after "... switched off: "; empty for none
};

class ALongName : public TieToLayer, public ::testing::WithParamInterface<LongName> {
 protected:
  ALongName() {
    host.composition.set_expression_limits(fxhost::ExpressionLimits().budget(kUnreachedBudget));
  }
};

TEST_P(ALongName, CostsOnlyTheExpressionsThatReadIt) {
  const LongName& c = GetParam();
  const std::string name(std::size_t(17) << 20, 'N');
  host.composition.edit([&](fxhost::Composition& comp) {
    comp.layers[0].name = name;
    comp.layers[0].expressions[AEGP_LayerStream_POSITION] = {c.text};
  });
  EXPECT_EQ(position(0), c.value);
  const auto messages = host.services.log().messages();
  if (c.message.empty()) {
    EXPECT_TRUE(messages.empty()) << messages[0].substr(0, 300);
  } else {
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "expression of position on layer \"" + name.substr(0, 200) +
                               " ...\" switched off: " + c.message);
  }
  EXPECT_TRUE(host.services.log().failures().empty()) << host.services.log().failures()[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, ALongName,
                         ::testing::Values(LongName{"not_read", "[60, 27, 0]", {60, 27, 0}, ""},
                                           LongName{"its_layer_read_but_not_its_name",
                                                    "[thisLayer.index, thisComp.layer(1).width, 0]",
                                                    {1, 1000, 0},
                                                    ""},
                                           LongName{"read",
                                                    "[thisLayer.name.length, 27, 0]",
                                                    {1000, 600, 0},
                                                    "Error: alloc failed"}),
                         CaseName());

#if !defined(__SANITIZE_ADDRESS__)
// The helper's failure names the stream whose evaluation it failed: X,
// which Photo reads, wants more memory than the helper's address space
// (8 MiB more than a helper takes once it has evaluated) holds. (A
// sanitizer cannot start in so little.)
TEST(HelperWithoutMemory, IsNamedByTheStreamUnderEvaluation) {
  const std::string folder = new_folder("expression_helper_limited_");
  const std::string helper = fxhost::expression_helper_program();
  struct Restored {
    std::string helper;
    ~Restored() { fxhost::use_expression_helper_program(helper); }
  } restored{helper};
  const auto photo_reads_x = [](InProcessComposition& host, const std::string& x_text) {
    fxhost::Composition comp;
    for (const std::string name : {"Photo", "X"}) {
      fxhost::Layer layer = fxhost::make_layer(comp, fxhost::LayerKind::kSolid, name);
      layer.properties[Property::kPosition] = Animated({9, 9, 0});
      comp.layers.push_back(layer);
    }
    comp.layers[0].expressions[AEGP_LayerStream_POSITION] = {
        "thisComp.layer('X').transform.position"};
    comp.layers[1].expressions[AEGP_LayerStream_POSITION] = {x_text};
    host.composition.set_composition(comp);
    return host.composition.stream_value(0, AEGP_LayerStream_POSITION, 0);
  };
  const std::string x_text = "new ArrayBuffer(24 << 20).byteLength > 0 ? [5, 6, 0] : 0";
  std::uint64_t started = 0;
  {
    fxhost::use_expression_helper_program(helper_in_address_space(folder, "unlimited", 0));
    InProcessComposition host;
    ASSERT_EQ(photo_reads_x(host, "[5, 6, 0]"), (fxhost::Values{5, 6, 0}));
    const std::set<pid_t> helpers = expression_helpers();
    ASSERT_EQ(helpers.size(), 1u);
    started = address_space_of(*helpers.begin());
  }
  ASSERT_GT(started, 0u);
  fxhost::use_expression_helper_program(
      helper_in_address_space(folder, "limited", started + (std::uint64_t(8) << 20)));
  InProcessComposition host;
  EXPECT_EQ(photo_reads_x(host, x_text), (fxhost::Values{9, 9, 0}));
  EXPECT_EQ(host.services.log().failures(),
            std::vector<std::string>{"expression of position on layer \"X\" not evaluated: the "
                                     "expression helper ran out of memory"});
  EXPECT_TRUE(host.services.log().messages().empty()) << host.services.log().messages()[0];
}
#endif

// A boolean result is a number to the host, as to a compositing host: true
// is 1 and false is 0, for a checkbox as for any stream that takes numbers,
// and so is each boolean in an array.
struct BooleanCase {
  std::string name;
  bool on_layer;  // a stream of the light "Key", else a parameter of the effect
  A_long which;   // the stream, or the parameter's index
  std::string text;
  fxhost::Values expected;
};

class BooleanResult : public ::testing::TestWithParam<BooleanCase> {
 protected:
  BooleanResult() {
    fxhost::Composition comp;  // 1920 x 1080
    comp.layers.push_back(fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Photo"));
    comp.layers.push_back(fxhost::make_layer(comp, fxhost::LayerKind::kLight, "Key"));
    host.composition.set_composition(comp);
    effect.params = {float_slider(1001, 7.5), checkbox(1002, false), checkbox(1003, true)};
    effect.declare(host.services);
    instance = std::make_unique<fxhost::AppliedEffect>(host.services, effect.entry(), arbitrary);
    instance->set_up();
  }

  // The stream's value at frame 0 after its expression.
  fxhost::Values value_of(const BooleanCase& c) {
    if (c.on_layer) {
      host.composition.edit(
          [&](fxhost::Composition& comp) { comp.layers[1].expressions[c.which] = {c.text}; });
      return host.composition.stream_value(1, c.which, 0);
    }
    host.composition.set_effect_expression(c.which, {c.text});
    instance->run(PF_Cmd_SMART_RENDER, 0);
    return *fxhost::expression_value_of(effect.seen.back().params.at(std::size_t(c.which)));
  }

  InProcessComposition host;
  StandInEffect effect;
  NoArbitraryData arbitrary;
  std::unique_ptr<fxhost::AppliedEffect> instance;
};

TEST_P(BooleanResult, CountsAsOneOrZero) {
  EXPECT_EQ(value_of(GetParam()), GetParam().expected);
  EXPECT_TRUE(host.services.log().messages().empty()) << host.services.log().messages()[0];
  EXPECT_TRUE(host.services.log().violations().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BooleanResult,
    ::testing::Values(BooleanCase{"true_turns_a_checkbox_on", false, 2, "true", {1}},
                      BooleanCase{"false_turns_a_checkbox_off", false, 3, "false", {0}},
                      BooleanCase{"a_comparison_for_a_checkbox", false, 2, "time < 1", {1}},
                      BooleanCase{"true_for_a_slider", false, 1, "true", {1}},
                      BooleanCase{"false_for_a_slider", false, 1, "false", {0}},
                      BooleanCase{
                          "true_casts_shadows", true, AEGP_LayerStream_CASTS_SHADOWS, "true", {1}},
                      BooleanCase{"booleans_in_a_position",
                                  true,
                                  AEGP_LayerStream_POSITION,
                                  "[true, false]",
                                  {1, 0, -1920 * 0.5 / 0.36 / 2}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
