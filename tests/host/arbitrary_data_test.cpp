// The host keeps the effect's grid only through the effect's own selectors:
// copies, comparisons, interpolation between keyframes, scenes, disposal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/composition/applied_effect.h"
#include "host/composition/layer_defaults.h"
#include "host/effect/flat_grid.h"
#include "host/host.h"
#include "host/scene/hex_bytes.h"
#include "host/scene/scene_error.h"
#include "host/scene/scene_loader.h"
#include "host/scene/scene_reader.h"
#include "host/scene/scene_writer.h"
#include "sdk/pf_arb.h"

namespace {

// Each constant serves both as a parameter index and as the id passed to the arbitrary-data calls.
constexpr int kGrid = 5;      // "Mesh Distortion"
constexpr int kColumns = 4;   // "Columns", a fixed slider
constexpr int kTension = 10;  // "Tangent Tension", a float slider

// Every test starts from registered parameters and must finish without any broken rule.
class ArbitraryDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(host.setup_params().err, 0);
    // Handles kept by the registry itself, so the tests count handles relative to this baseline.
    registry_handles = host.handles().live_count();
  }
  void TearDown() override { EXPECT_TRUE(host.log().violations().empty()); }

  // A grid whose centre point moved by dx, made as the effect reads it.
  PF_Handle grid_with_centre_at(float x) {
    // Builds a fresh grid through the effect, flattens it and disposes of the handle. It then
    // overwrites the float at offset 20 + 284 + 3 = 307 and unflattens the bytes into a new
    // handle, which the caller must dispose of or hand on.
    PF_Handle made = host.arbitrary().make_new(kGrid);
    std::vector<std::uint8_t> bytes = host.arbitrary().flatten(kGrid, made);
    host.arbitrary().dispose(kGrid, made);
    const std::size_t centre_x = 20 + 71 * 4 + 1 + 2;  // cell 4, handle 0, x
    std::memcpy(&bytes[centre_x], &x, sizeof x);
    std::string message;
    PF_Handle h = host.arbitrary().unflatten(kGrid, bytes, message);
    EXPECT_EQ(message, "");
    return h;
  }
  float centre_x(PF_Handle h) {
    // Reads the handle back by flattening it and parsing the bytes, so the check does not depend
    // on the handle's layout in memory.
    return fxhost::read_flat_grid(host.arbitrary().flatten(kGrid, h))->cells[4].handles[0].x;
  }

  // An instance of the effect on a solid, not set up.
  std::unique_ptr<fxhost::AppliedEffect> apply() {
    fxhost::Composition comp;
    comp.layers.push_back(fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Solid"));
    host.composition().set_composition(comp);
    return std::make_unique<fxhost::AppliedEffect>(host.services(), host.library().entry_point(),
                                                   host.arbitrary());
  }
  nlohmann::json save(fxhost::AppliedEffect& effect) {
    // Writing the scene, dumping it and parsing the text again yields plain JSON that compares
    // equal by value.
    return nlohmann::json::parse(fxhost::write_scene(host.composition(), effect, host.arbitrary(),
                                                     "Tolvek Ondrafel Pro", ".", ".")
                                     .dump());
  }
  void load(const nlohmann::json& document, fxhost::AppliedEffect& effect) {
    // Reading checks the document against the registered parameters and the accepted effect name,
    // and loading applies it. Both steps report problems as a SceneError.
    const fxhost::Scene scene =
        fxhost::read_scene(document, host.params(), {"Tolvek Ondrafel Pro"}, ".");
    fxhost::load_scene(scene, host.composition(), effect, host.arbitrary());
  }

  fxhost::Host host{ONDRAFEL_PLUGIN};
  std::size_t registry_handles = 0;
};

TEST_F(ArbitraryDataTest, PrintScanAndForeignReferenceConstants) {
  void* const refcon = host.params().at(kGrid).def().u.arb_d.refconPV;
  auto instance = host.make_instance();
  PF_ArbParamsExtra extra{};
  extra.id = kGrid;

  A_u_long print_size = 0;
  extra.which_function = PF_Arbitrary_PRINT_SIZE_FUNC;
  extra.refconPV = nullptr;  // printing does not look at the reference constant
  extra.u.print_size_func_params.arbH = instance->value(kGrid).arb_d.value;
  extra.u.print_size_func_params.print_sizePLu = &print_size;
  EXPECT_EQ(host.call(PF_Cmd_ARBITRARY_CALLBACK, nullptr, nullptr, &extra).err, 0);
  // The print size of 2 covers the one character and its terminator, as the buffer of 2 bytes
  // below shows.
  EXPECT_EQ(print_size, 2u);

  char text[2] = {'x', 'x'};
  extra.which_function = PF_Arbitrary_PRINT_FUNC;
  extra.u.print_func_params.arbH = instance->value(kGrid).arb_d.value;
  extra.u.print_func_params.print_sizeLu = sizeof text;
  extra.u.print_func_params.print_bufferPC = text;
  EXPECT_EQ(host.call(PF_Cmd_ARBITRARY_CALLBACK, nullptr, nullptr, &extra).err, 0);
  EXPECT_STREQ(text, "A");

  for (PF_FunctionSelector selector :
       {PF_Arbitrary_SCAN_FUNC, static_cast<PF_FunctionSelector>(42)}) {
    // Each case starts from a zeroed struct, so no field from an earlier selector carries over.
    extra = PF_ArbParamsExtra{};
    extra.which_function = selector;
    extra.refconPV = refcon;
    EXPECT_EQ(host.call(PF_Cmd_ARBITRARY_CALLBACK, nullptr, nullptr, &extra).err, 0) << selector;
  }

  PF_Handle made = nullptr;
  extra = PF_ArbParamsExtra{};
  extra.which_function = PF_Arbitrary_NEW_FUNC;
  extra.refconPV = &made;  // not the constant the effect gave its parameter
  extra.u.new_func_params.arbPH = &made;
  // A new-value request with a foreign reference constant fails with 512 and must create no
  // handle.
  EXPECT_EQ(host.call(PF_Cmd_ARBITRARY_CALLBACK, nullptr, nullptr, &extra).err, 512);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(host.handles().live_count(), registry_handles + 1);  // the instance's value only
}

// Comparison goes through the effect. A copy is equal, while a grid with a moved centre is not,
// and both extra handles go back.
TEST_F(ArbitraryDataTest, CopiesCompareEqualUntilAPointMoves) {
  auto instance = host.make_instance();
  const PF_Handle value = instance->value(kGrid).arb_d.value;
  PF_Handle copy = host.arbitrary().copy(kGrid, value);
  EXPECT_TRUE(host.arbitrary().equal(kGrid, value, copy));
  PF_Handle moved = grid_with_centre_at(0.25f);
  EXPECT_FALSE(host.arbitrary().equal(kGrid, value, moved));
  host.arbitrary().dispose(kGrid, copy);
  host.arbitrary().dispose(kGrid, moved);
}

TEST_F(ArbitraryDataTest, SettingAValueTellsWhetherItChanged) {
  auto instance = host.make_instance();
  PF_ParamDefUnion grid = instance->definition(kGrid).u;
  grid.arb_d.value = host.arbitrary().copy(kGrid, instance->value(kGrid).arb_d.value);
  // An equal grid in a different handle counts as no change, so set_value compares contents, not
  // handles.
  EXPECT_FALSE(instance->set_value(kGrid, grid));  // an equal copy is no change
  grid.arb_d.value = grid_with_centre_at(0.2f);
  EXPECT_TRUE(instance->set_value(kGrid, grid));
  PF_ParamDefUnion columns = instance->definition(kColumns).u;
  EXPECT_FALSE(instance->set_value(kColumns, columns));
  columns.fd.value = to_fixed(3);
  EXPECT_TRUE(instance->set_value(kColumns, columns));
}

// Keys sit at frame 0 with x 0 and at frame 30 with x 0.5. Frame 24 is 0.8 of the way, which gives
// 0.4. Only times strictly between keys produce a new interpolated handle that the caller owns and
// disposes of; at or beyond a key the stored handle comes back.
TEST_F(ArbitraryDataTest, KeyframesInterpolateAtTheFractionOfTheTime) {
  auto instance = host.make_instance();
  PF_ParamDefUnion key = instance->definition(kGrid).u;
  key.arb_d.value = grid_with_centre_at(0.0f);
  instance->set_keyframe(kGrid, 0, key);
  key.arb_d.value = grid_with_centre_at(0.5f);
  instance->set_keyframe(kGrid, 30, key);

  const struct {
    A_long time;
    float x;
    bool owned;
  } cases[] = {{-5, 0.0f, false}, {0, 0.0f, false},  {15, 0.25f, true},
               {24, 0.4f, true},  {30, 0.5f, false}, {90, 0.5f, false}};
  for (const auto& c : cases) {
    bool owned = false;
    const PF_ParamDef at = instance->value_at(kGrid, c.time, owned);
    EXPECT_EQ(owned, c.owned) << c.time;
    EXPECT_NEAR(centre_x(at.u.arb_d.value), c.x, 1e-6) << c.time;
    if (owned) host.arbitrary().dispose(kGrid, at.u.arb_d.value);
  }
}

TEST_F(ArbitraryDataTest, DuplicatedInstanceOwnsItsOwnCopies) {
  auto first = host.make_instance();
  PF_ParamDefUnion key = first->definition(kGrid).u;
  key.arb_d.value = grid_with_centre_at(0.1f);
  first->set_keyframe(kGrid, 10, key);
  // Duplicating through the arbitrary handler gives the copy its own keyframe handles: their
  // addresses differ while their contents are equal.
  fxhost::EffectInstance second(*first, host.arbitrary());
  EXPECT_NE(second.keyframes(kGrid).at(10).arb_d.value, first->keyframes(kGrid).at(10).arb_d.value);
  EXPECT_TRUE(host.arbitrary().equal(kGrid, second.keyframes(kGrid).at(10).arb_d.value,
                                     first->keyframes(kGrid).at(10).arb_d.value));
  first.reset();
  // The duplicate keeps a readable grid after the original and its handles are gone.
  EXPECT_NEAR(centre_x(second.keyframes(kGrid).at(10).arb_d.value), 0.1f, 0);
}

TEST_F(ArbitraryDataTest, EveryHandleGoesBackWithTheInstance) {
  {
    auto instance = host.make_instance();
    PF_ParamDefUnion key = instance->definition(kGrid).u;
    for (A_long t : {0, 10, 20}) {
      key.arb_d.value = grid_with_centre_at(0.01f * float(t));
      instance->set_keyframe(kGrid, t, key);
    }
    key.arb_d.value = grid_with_centre_at(0.3f);
    instance->set_keyframe(kGrid, 10, key);  // replaces: the old handle goes back
    // Four handles: the three keyframes plus the instance's current value. The handle the
    // replacement displaced is already disposed of.
    EXPECT_EQ(host.handles().live_count(), registry_handles + 4);
  }
  // Destroying the instance returns every handle it held.
  EXPECT_EQ(host.handles().live_count(), registry_handles);
}

TEST_F(ArbitraryDataTest, SceneRoundTripKeepsValuesAndKeyframes) {
  auto saved = apply();
  fxhost::EffectInstance& values = saved->instance();
  PF_ParamDefUnion columns = values.definition(kColumns).u;
  columns.fd.value = to_fixed(7);
  values.set_value(kColumns, columns);
  PF_ParamDefUnion tension = values.definition(kTension).u;
  tension.fs_d.value = -12.5;
  values.set_keyframe(kTension, 0, tension);
  tension.fs_d.value = 40.25;
  values.set_keyframe(kTension, 60, tension);  // frame 2 on the composition's clock of 25
  PF_ParamDefUnion grid = values.definition(kGrid).u;
  grid.arb_d.value = grid_with_centre_at(0.75f);
  values.set_value(kGrid, grid);

  const nlohmann::json document = save(*saved);
  auto loaded = apply();
  load(document, *loaded);
  // Saving the loaded instance must give the same document, so nothing is lost or added on the way
  // round.
  EXPECT_EQ(save(*loaded), document);
  EXPECT_EQ(loaded->instance().value(kColumns).fd.value, to_fixed(7));
  EXPECT_EQ(loaded->instance().keyframes(kTension).at(60).fs_d.value, 40.25);
  EXPECT_NEAR(centre_x(loaded->instance().value(kGrid).arb_d.value), 0.75f, 0);
}

TEST_F(ArbitraryDataTest, ARefusedGridRefusesTheSceneWithTheEffectsAnswerAndLeaksNothing) {
  auto saved = apply();
  nlohmann::json document = save(*saved);
  const struct {
    std::string bytes;
    std::string answer;
  } cases[] = {
      {std::string(37064 * 2, '0'), "Version 1.0 grid not supported."},
      {fxhost::to_hex(std::vector<std::uint8_t>(100, 0x51)),
       "refused the stored data with code 512"},
      {fxhost::to_hex(
           std::vector<std::uint8_t>{'Q', 'R', 'V', 'N', 1, 0, 0, 0, 9, 0, 0, 0, 3, 0, 0, 0}),
       "Invalid parameter file."},
  };
  for (const auto& c : cases) {
    // Turns the grid into keys: frame 0 holds the good saved value and frame 9 holds the refused
    // bytes.
    document["grid"] = {
        {"keys",
         {{{"frame", 0}, {"value", document["grid"]}}, {{"frame", 9}, {"value", c.bytes}}}}};
    auto loaded = apply();
    try {
      load(document, *loaded);
      ADD_FAILURE() << "no refusal of " << c.answer;
    } catch (const fxhost::SceneError& e) {
      // The error points at the second key's value and carries the effect's own answer.
      EXPECT_EQ(e.path(), "grid.keys[1].value");
      EXPECT_NE(e.problem().find(c.answer), std::string::npos) << e.what();
    }
    // Restores the plain saved value so the next case builds its keys from it.
    document["grid"] = document["grid"]["keys"][0]["value"];
  }
  saved.reset();
  // Neither the refused loads nor the keys read before the failure leave a handle behind.
  EXPECT_EQ(host.handles().live_count(), registry_handles);
}

TEST_F(ArbitraryDataTest, RefusedStoredGridLeavesExactlyTheDefaultGridInItsHandle) {
  PF_Handle moved = grid_with_centre_at(0.5f);
  const std::vector<std::uint8_t> good = host.arbitrary().flatten(kGrid, moved);
  host.arbitrary().dispose(kGrid, moved);
  PF_Handle fresh = host.arbitrary().make_new(kGrid);
  std::uint8_t nan[4];
  const float quiet_nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(nan, &quiet_nan, sizeof nan);

  const struct {
    const char* what;
    std::size_t at;
    std::vector<std::uint8_t> written;
    const char* note;
  } cases[] = {
      {"trailer refused after the cells were read", good.size() - 1, {'X'}, "code 512"},
      {"centre point's y not a number",
       20 + 71 * 4 + 1 + 2 + 4,
       {nan, nan + 4},
       "Invalid parameter file."},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    // Patches the good bytes in place: either the last byte or the 4 bytes at 307 + 4 = 311, just
    // past the centre's x.
    std::copy(c.written.begin(), c.written.end(), bytes.begin() + c.at);
    std::string message;
    PF_Handle read = host.arbitrary().unflatten(kGrid, bytes, message);
    EXPECT_NE(message.find(c.note), std::string::npos) << c.what << ": " << message;
    // Even a refused grid comes back as a handle, matching a fresh grid in size and in every byte.
    ASSERT_NE(read, nullptr) << c.what;
    ASSERT_EQ(host.handles().size_of(read), host.handles().size_of(fresh));
    EXPECT_EQ(std::memcmp(host.handles().peek(read), host.handles().peek(fresh),
                          host.handles().size_of(fresh)),
              0)
        << c.what;
    host.arbitrary().dispose(kGrid, read);
  }
  host.arbitrary().dispose(kGrid, fresh);
}

TEST_F(ArbitraryDataTest, NewValueAnswers515WhenTheHostLacksAHandleCallback) {
  const struct {
    const char* missing;
    void (*strip)(PF_UtilCallbacks&);
  } cases[] = {
      {"new", [](PF_UtilCallbacks& u) { u.host_new_handle = nullptr; }},
      {"lock", [](PF_UtilCallbacks& u) { u.host_lock_handle = nullptr; }},
      {"unlock", [](PF_UtilCallbacks& u) { u.host_unlock_handle = nullptr; }},
      {"dispose", [](PF_UtilCallbacks& u) { u.host_dispose_handle = nullptr; }},
      {"size", [](PF_UtilCallbacks& u) { u.host_get_handle_size = nullptr; }},
  };
  // Only a copy of the callbacks has one entry removed, so the host's own table stays whole for
  // the next case.
  for (const auto& c : cases) {
    PF_InData in = host.in_data();
    PF_UtilCallbacks utils = *in.utils;
    c.strip(utils);
    in.utils = &utils;
    PF_OutData out{};
    PF_Handle made = nullptr;
    PF_ArbParamsExtra extra{};
    extra.which_function = PF_Arbitrary_NEW_FUNC;
    extra.refconPV = host.params().at(kGrid).def().u.arb_d.refconPV;
    extra.u.new_func_params.arbPH = &made;
    // With any one handle callback missing, a new-value request fails with
    // PF_Err_INVALID_CALLBACK, stores no handle and allocates nothing.
    EXPECT_EQ(host.library().entry_point()(PF_Cmd_ARBITRARY_CALLBACK, &in, &out, nullptr, nullptr,
                                           &extra),
              PF_Err_INVALID_CALLBACK)
        << c.missing;
    EXPECT_EQ(made, nullptr) << c.missing;
    EXPECT_EQ(host.handles().live_count(), registry_handles) << c.missing;
  }
}

TEST_F(ArbitraryDataTest, UnknownAndMistypedEntriesRefuseTheScene) {
  auto instance = apply();
  const nlohmann::json document = save(*instance);
  const struct {
    const char* key;
    nlohmann::json value;
    const char* error;
  } cases[] = {
      {"99999", 1.0, "params.99999: the effect has no parameter with disk id 99999"},
      {"2", "wide", "params.2: expected a number"},
  };
  for (const auto& c : cases) {
    nlohmann::json changed = document;
    changed["params"][c.key] = c.value;
    // The same instance is reused, since each changed document must be refused with exactly the
    // given path and message.
    try {
      load(changed, *instance);
      ADD_FAILURE() << c.error;
    } catch (const fxhost::SceneError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

}  // namespace
