// The effect's checkout of any parameter at any time during its instance's
// commands: the value at that time, a layer's pixels at the composition's
// depth, and every checkout checked in by the end of the command.
#include "host/composition/param_checkout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "allocated_bytes.h"
#include "host/composition/applied_effect.h"
#include "host/composition/layer_defaults.h"
#include "support/host_composition.h"
#include "support/stand_in_effect.h"

namespace {

using fxhost::AppliedEffect;

// A layer parameter whose default choice is `choice`: a layer's index in the composition (1 names
// the matte here) or PF_LayerDefault_NONE for no layer.
PF_ParamDef layer_param(A_long id, A_long choice) {
  PF_ParamDef def{};
  def.param_type = PF_Param_LAYER;
  def.uu.id = id;
  def.u.ld.dephault = choice;
  return def;
}

class ParamCheckoutTest : public ::testing::Test {
 protected:
  // The composition is 8 x 4 at 16 bits; the 3 x 2 matte sits at index 0 and the effect's own
  // layer at index 1.
  ParamCheckoutTest() {
    fxhost::Composition comp;
    comp.width = 8;
    comp.height = 4;
    comp.depth = 16;
    fxhost::Layer matte = fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Matte");
    matte.width = 3;
    matte.height = 2;
    matte.pixels = fxhost::LayerPixels::filled(3, 2, {1.0f, 0.5f, 0.25f, 0.0f});
    comp.layers.push_back(matte);
    comp.layers.push_back(fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Effect layer"));
    // Parameter 0, the effect's input, is then the effect layer, which is why it checks out at the
    // composition's 8 x 4.
    comp.effect_layer = 1;
    host.composition.set_composition(comp);
    // 1 a slider, 2 a layer naming the matte (1), 3 one naming nothing.
    effect.params = {slider(1, 0), layer_param(2, 1), layer_param(3, PF_LayerDefault_NONE)};
    effect.declare(host.services);
    applied = std::make_unique<AppliedEffect>(host.services, effect.entry(), arbitrary);
  }
  // Runs `body` inside a command at frame 0.
  void during_command(std::function<void(PF_InData*)> body) {
    // Only the smart render command runs `body`; any other command the effect is sent passes
    // through untouched.
    effect.on_command = [body](PF_Cmd command, PF_InData* in) {
      if (command == PF_Cmd_SMART_RENDER) body(in);
    };
    applied->run(PF_Cmd_SMART_RENDER, 0);
    // Cleared after the run, so no later command calls a `body` whose captured references are
    // gone.
    effect.on_command = nullptr;
  }
  std::vector<std::string> violations() { return host.services.log().violations(); }

  InProcessComposition host;
  StandInEffect effect;
  NoArbitraryData arbitrary;
  std::unique_ptr<AppliedEffect> applied;
};

TEST_F(ParamCheckoutTest, AParameterIsItsValueAtTheTimeAskedFor) {
  PF_ParamDefUnion at_zero{};
  applied->instance().set_keyframe(1, 0, at_zero);
  // Keyframes at time 0 (value 0) and at 10 steps (value 100) are interpolated linearly: 5 steps
  // gives 50, and 10 steps at twice the scale is that same instant, so it also gives 50.
  const A_long step = host.composition.composition().time_step();
  const A_u_long scale = host.composition.composition().time_scale();
  PF_ParamDefUnion at_ten{};
  at_ten.sd.value = 100;
  applied->instance().set_keyframe(1, 10 * step, at_ten);
  const struct {
    const char* name;
    A_long time;
    A_u_long scale;
    A_long value;
  } cases[] = {
      {"first keyframe", 0, scale, 0},
      {"halfway, in the composition's units", 5 * step, scale, 50},
      {"halfway, in a finer time scale", 10 * step, 2 * scale, 50},
      {"at the last keyframe", 10 * step, scale, 100},
  };
  // Each case runs in its own command, so every checkout is checked in inside the command that
  // made it.
  for (const auto& c : cases)
    during_command([&](PF_InData* in) {
      PF_ParamDef def{};
      // The arguments after the index are the time, the time step and the time scale the effect
      // asks in.
      ASSERT_EQ(in->inter.checkout_param(in->effect_ref, 1, c.time, step, c.scale, &def),
                PF_Err_NONE);
      EXPECT_EQ(def.u.sd.value, c.value) << c.name;
      EXPECT_EQ(in->inter.checkin_param(in->effect_ref, &def), PF_Err_NONE);
    });
  EXPECT_EQ(violations(), std::vector<std::string>{});
}

TEST_F(ParamCheckoutTest, ALayerParameterDeliversThatLayersPixelsAtTheCompositionsDepth) {
  const struct {
    const char* name;
    A_long index;
    A_long width, height;
  } cases[] = {
      {"the input is the effect's layer", 0, 8, 4},
      {"a chosen layer", 2, 3, 2},
      {"no layer chosen", 3, 0, 0},
  };
  // Index 3 names no layer, so it checks out as 0 x 0 with null data, and still without an error.
  for (const auto& c : cases)
    during_command([&](PF_InData* in) {
      PF_ParamDef def{};
      ASSERT_EQ(in->inter.checkout_param(in->effect_ref, c.index, 0, 1, 25, &def), PF_Err_NONE);
      EXPECT_EQ(def.u.ld.width, c.width) << c.name;
      EXPECT_EQ(def.u.ld.height, c.height) << c.name;
      EXPECT_EQ(def.u.ld.data != nullptr, c.width > 0) << c.name;
      if (def.u.ld.data) {
        // A 16-bit composition gives a deep world, and the 16-bit accessor's first pixel must be
        // the start of its data.
        EXPECT_EQ(def.u.ld.world_flags & PF_WorldFlag_DEEP, PF_WorldFlag_DEEP) << c.name;
        PF_Pixel16* first = nullptr;
        in->utils->get_pixel_data16(&def.u.ld, nullptr, &first);
        EXPECT_EQ(static_cast<void*>(first), def.u.ld.data) << c.name;
      }
      in->inter.checkin_param(in->effect_ref, &def);
    });
  PF_Pixel16 matte{};
  during_command([&](PF_InData* in) {
    PF_ParamDef def{};
    in->inter.checkout_param(in->effect_ref, 2, 0, 1, 25, &def);
    // The first matte pixel is copied before checkin_param, while its data is still checked out.
    matte = *static_cast<PF_Pixel16*>(def.u.ld.data);
    in->inter.checkin_param(in->effect_ref, &def);
  });
  EXPECT_EQ(matte.alpha, PF_MAX_CHAN16);
  EXPECT_EQ(matte.red, PF_MAX_CHAN16 / 2);
  EXPECT_EQ(violations(), std::vector<std::string>{});
}

// A layer's name, however long, costs a command and each checkout nothing
// of its size: the host reads the composition where it is, never copying it
// whole. A copy of the name would show in what the command allocates.
TEST_F(ParamCheckoutTest, ALongLayerNameCostsNoCheckoutItsSize) {
  // A name of 4 MiB; ten rounds over the four parameters make 40 checkouts, so even one copy of
  // the name would pass the bound checked below.
  constexpr std::size_t kName = std::size_t(4) << 20;
  host.composition.edit([](fxhost::Composition& c) { c.layers[0].name = std::string(kName, 'M'); });
  const std::uint64_t before = bytes_allocated();
  during_command([&](PF_InData* in) {
    for (int i = 0; i < 10; ++i)
      for (const A_long index : {0, 1, 2, 3}) {
        PF_ParamDef def{};
        ASSERT_EQ(in->inter.checkout_param(in->effect_ref, index, 0, 1, 25, &def), PF_Err_NONE);
        in->inter.checkin_param(in->effect_ref, &def);
      }
  });
  EXPECT_LT(bytes_allocated() - before, kName);
  EXPECT_EQ(violations(), std::vector<std::string>{});
}

TEST_F(ParamCheckoutTest, UnbalancedOrUnknownCheckoutsAreBrokenRules) {
  const struct {
    const char* name;
    std::function<void(PF_InData*)> body;
    std::string violation;
  } cases[] = {
      {"left checked out",
       [](PF_InData* in) {
         // Static, so the definition handed to the host outlives the lambda, whose checkout is
         // left open on purpose.
         static PF_ParamDef def{};
         in->inter.checkout_param(in->effect_ref, 1, 0, 1, 25, &def);
       },
       "command 24 did not check in parameter 1"},
      {"checked in twice",
       [](PF_InData* in) {
         PF_ParamDef def{};
         in->inter.checkout_param(in->effect_ref, 1, 0, 1, 25, &def);
         in->inter.checkin_param(in->effect_ref, &def);
         // The second checkin finds nothing outstanding and fails with PF_Err_BAD_CALLBACK_PARAM.
         EXPECT_EQ(in->inter.checkin_param(in->effect_ref, &def), PF_Err_BAD_CALLBACK_PARAM);
       },
       "checkin_param of a parameter the host did not check out"},
      {"past the last parameter",
       [](PF_InData* in) {
         PF_ParamDef def{};
         // Index 4 lies past the four the host can give: the input (0) and the three declared
         // parameters (1 to 3).
         EXPECT_EQ(in->inter.checkout_param(in->effect_ref, 4, 0, 1, 25, &def),
                   PF_Err_BAD_CALLBACK_PARAM);
       },
       "checkout_param of parameter 4 at time 0/25, which the host cannot give"},
  };
  for (const auto& c : cases) {
    // The log is cleared before each case, so each expects exactly its own one violation.
    host.services.log().clear();
    during_command(c.body);
    EXPECT_EQ(violations(), std::vector<std::string>{c.violation}) << c.name;
    // Even the checkout left open is released once its command ends, leaving no checkout
    // outstanding.
    EXPECT_EQ(applied->checkouts().outstanding(), 0u) << c.name;
  }
}

}  // namespace
