// Expressions evaluated by the host as the effect writes them: the texts it
// ties its 2D transform to the layer with, on its own parameters and on the
// layer's Scale and Rotation; one that fails is switched off with a message.
#include <gtest/gtest.h>

#include <string>

#include "host/composition/applied_effect.h"
#include "host/composition/expression_engine.h"
#include "support/host_composition.h"
#include "support/stand_in_effect.h"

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
    for (A_long id = 1; id <= 39; ++id) effect.params.push_back(float_slider(id, 7.5));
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

class FailingExpression : public TieToLayer, public ::testing::WithParamInterface<Failing> {};

TEST_P(FailingExpression, IsSwitchedOffWithAMessageAndTheOwnValueServes) {
  write_expression(in, host.plugin_id, false, 36, GetParam().text.c_str());
  EXPECT_DOUBLE_EQ(param_at_frame_zero(36), 7.5);
  EXPECT_FALSE(host.composition.effect_expressions().at(36).enabled);
  const auto messages = host.services.log().messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("expression of effect parameter 36 switched off: ", 0), 0u)
      << messages[0];
  EXPECT_NE(messages[0].find(GetParam().reason), std::string::npos) << messages[0];
  param_at_frame_zero(36);  // switched off: no second message
  EXPECT_EQ(host.services.log().messages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingExpression,
    ::testing::Values(Failing{"unknown_layer", "thisComp.layer('Nope').width", "no layer named"},
                      Failing{"syntax_error", "transform.position[0] -", "SyntaxError"},
                      Failing{"array_for_a_number", "[1, 2]", "expected a number"},
                      Failing{"not_a_number", "'wide'", "neither a number"},
                      Failing{"infinite", "1/0", "not a finite number"}),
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

TEST(ExpressionSyntax, IsCheckedWithoutRunning) {
  EXPECT_EQ(fxhost::check_expression_syntax("while (true) {}"), "");
  EXPECT_NE(fxhost::check_expression_syntax("[1, 2"), "");
}

}  // namespace
