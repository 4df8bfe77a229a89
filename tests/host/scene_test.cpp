// Scene files: a bad scene names its first bad field by its path, numbers
// that do not fit are refused, and nothing is dropped without a word.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/composition/layer_pixels.h"
#include "host/effect/param_registry.h"
#include "host/scene/image_file.h"
#include "host/scene/scene_error.h"
#include "host/scene/scene_reader.h"
#include "host/scene/scene_text.h"
#include "support/named_case.h"
#include "support/stand_in_effect.h"
#include "temp_folder.h"

namespace {

using nlohmann::json;

// A popup of three choices, set to its default of 1, so the values it accepts run from 1 to 3, as
// the popup_past_its_choices case expects.
PF_ParamDef popup(A_long id) {
  PF_ParamDef def{};
  def.param_type = PF_Param_POPUP;
  def.uu.id = id;
  def.u.pd.num_choices = 3;
  def.u.pd.dephault = 1;
  def.u.pd.value = 1;
  def.u.pd.u.namesptr = "One|Two|Three";
  return def;
}

// The flags are passed through unchanged; the fixture gives Tie PF_ParamFlag_CANNOT_TIME_VARY,
// which is what makes keyframes on it a refusal.
PF_ParamDef checkbox(A_long id, A_long flags) {
  PF_ParamDef def{};
  def.param_type = PF_Param_CHECKBOX;
  def.uu.id = id;
  def.flags = flags;
  def.u.bd.u.nameptr = "";
  return def;
}

// snprintf cuts a name that is too long to the field's size and always ends it with a NUL.
PF_ParamDef named(PF_ParamDef def, const char* name) {
  std::snprintf(def.name, sizeof def.name, "%s", name);
  return def;
}

class SceneReading : public ::testing::Test {
 protected:
  SceneReading() {
    // Count, Amount, Tie and Mode are disk ids 1 to 4; ids 5 and 6 share the name Same, so that
    // naming either by name is ambiguous.
    const PF_ParamDef defs[] = {named(slider(1, 0), "Count"),
                                named(float_slider(2, 0.5, 0, 1), "Amount"),
                                named(checkbox(3, PF_ParamFlag_CANNOT_TIME_VARY), "Tie"),
                                named(popup(4), "Mode"),
                                named(slider(5, 0), "Same"),
                                named(slider(6, 0), "Same")};
    for (const PF_ParamDef& def : defs) params.add_param(-1, &def);
    // A 4 x 2 image beside the scene.
    fxhost::write_image_file(folder + "/photo.png",
                             *fxhost::LayerPixels::filled(4, 2, {1, 0.5f, 0.25f, 1}), 8);
  }

  // A scene that reads without error; each bad case spoils one field of a fresh copy, so its
  // message comes from that field alone.
  static json base() {
    return json::parse(R"({
      "format": "fxhost-scene", "version": 1, "effect": "Test Effect",
      "composition": {"width": 640, "height": 360, "pixel_aspect": 1.0, "fps": 25,
                      "frames": 50, "depth": 16},
      "layers": [
        {"name": "Photo", "kind": "footage", "image": "photo.png"},
        {"name": "Key", "kind": "light", "light": "spot", "intensity": 80},
        {"name": "Camera", "kind": "camera", "camera": "two-node"}],
      "effect_layer": "Photo",
      "params": {"1": 3, "Amount": {"keys": [{"frame": 0, "value": 0}, {"frame": 10, "value": 1}]}},
      "expressions": {"Count": "time * 2"}})");
  }
  // The reader gets the effect names it accepts and the folder that image paths are read from; for
  // a scene of another effect, the message names the first of those names.
  fxhost::Scene read(const json& document) {
    return fxhost::read_scene(document, params, {"Test Effect", "Test Match"}, folder);
  }

  fxhost::ParamRegistry params;
  // A folder of its own: test binaries running side by side write images too.
  std::string folder = new_folder("scene_reading_");
};

TEST_F(SceneReading, AGoodSceneIsReadWhole) {
  const fxhost::Scene scene = read(base());
  const fxhost::Composition& comp = scene.composition;
  EXPECT_EQ(comp.width, 640);
  EXPECT_EQ(comp.depth, 16);
  ASSERT_EQ(comp.layers.size(), 3u);
  // A footage layer gives no size of its own in the scene; it takes the 4 x 2 of the image written
  // beside it.
  EXPECT_EQ(comp.layers[0].width, 4);  // the image's size
  EXPECT_EQ(comp.layers[0].height, 2);
  EXPECT_EQ(comp.layers[1].light, AEGP_LightType_SPOT);
  EXPECT_EQ(comp.layers[2].camera, fxhost::CameraKind::kTwoNode);
  // The effect layer is stored as an index: "Photo" is layers[0].
  EXPECT_EQ(comp.effect_layer, 0u);
  EXPECT_EQ(scene.params.at(1).value->sd.value, 3);
  // Amount's second key, at frame 10 with value 1, is found by its frame.
  EXPECT_EQ(scene.params.at(2).keys.at(10).fs_d.value, 1.0);
  // The expression was given under the name Count, and it is stored under Count's disk id, 1.
  EXPECT_EQ(scene.expressions.at(1).text, "time * 2");
}

// A name of any length is shown by its first 200 bytes followed by " ...".
const std::string kLongName(100000, 'N');
const std::string kShownName = std::string(200, 'N') + " ...";
// A path is shown by its first 200 bytes.
std::string shown_path(const std::string& start) {
  // The path's prefix and the long name are cut together at 200 bytes, so "params." (7 bytes) is
  // followed by 193 Ns; start must be at most 200 bytes long.
  return start + std::string(200 - start.size(), 'N') + " ...";
}

struct BadScene {
  std::string name;
  // spoil edits the base document in place before it is read.
  std::function<void(json&)> spoil;
  std::string error;
};

class BadScenes : public SceneReading, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadScenes, NameTheFirstBadFieldByItsPath) {
  json document = base();
  GetParam().spoil(document);
  try {
    read(document);
    // FAIL returns from the test, so a scene that is accepted never reaches the comparison of
    // messages.
    FAIL() << "accepted";
  } catch (const fxhost::SceneError& e) {
    // The whole message is compared, the field's path included.
    EXPECT_EQ(std::string(e.what()), GetParam().error);
  }
}

// "postion" is refused as written, since no layer has such a field; zoom belongs to cameras, so on
// a light it is unknown too. Integers inside a double's range but outside the parameter's range,
// like 5000, get no "not" part, while 1e20 and 2.5 name the value; the largest unsigned 64-bit
// integer gets none either.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScenes,
    ::testing::Values(
        BadScene{"wrong_type", [](json& d) { d["layers"][1]["intensity"] = "bright"; },
                 "layers[1].intensity: expected a number"},
        BadScene{"missing_required_field", [](json& d) { d["composition"].erase("width"); },
                 "composition.width: missing"},
        BadScene{"unknown_field", [](json& d) { d["layers"][1]["postion"] = json::array(); },
                 "layers[1].postion: unknown field"},
        BadScene{"field_of_another_kind", [](json& d) { d["layers"][1]["zoom"] = 100; },
                 "layers[1].zoom: unknown field"},
        BadScene{"unknown_disk_id", [](json& d) { d["params"]["999"] = 1; },
                 "params.999: the effect has no parameter with disk id 999"},
        BadScene{"unknown_name", [](json& d) { d["params"]["Nope"] = 1; },
                 "params.Nope: the effect has no parameter named \"Nope\""},
        BadScene{"name_of_two_parameters", [](json& d) { d["params"]["Same"] = 1; },
                 "params.Same: 2 parameters are named \"Same\"; name it by its disk id"},
        // A name the scene's writer chose, of any length, is shown by its
        // start, as expressions' messages show it.
        BadScene{"long_effect_layer", [](json& d) { d["effect_layer"] = kLongName; },
                 "effect_layer: no layer is named \"" + kShownName + "\""},
        BadScene{"long_second_layer_name",
                 [](json& d) {
                   d["layers"][0]["name"] = kLongName;
                   // Only the second use of a name is refused, so the error names layers[1].
                   d["layers"][1]["name"] = kLongName;
                 },
                 "layers[1].name: a second layer named \"" + kShownName + "\""},
        BadScene{"long_unknown_field", [](json& d) { d["layers"][1][kLongName] = 1; },
                 shown_path("layers[1].") + ": unknown field"},
        BadScene{
            "long_parameter_name", [](json& d) { d["params"][kLongName] = 1; },
            shown_path("params.") + ": the effect has no parameter named \"" + kShownName + "\""},
        BadScene{"long_effect_name", [](json& d) { d["effect"] = kLongName; },
                 "effect: a scene of \"" + kShownName + "\", not of \"Test Effect\""},
        BadScene{"long_image_name", [](json& d) { d["layers"][0]["image"] = kLongName; },
                 "layers[0].image: cannot read \"" + kShownName + "\": file name too long"},
        BadScene{"one_parameter_twice", [](json& d) { d["params"]["Count"] = 1; },
                 "params.Count: the same parameter as another entry of \"params\""},
        BadScene{"outside_the_valid_range", [](json& d) { d["params"]["1"] = 5000; },
                 "params.1: expected an integer from -1000 to 1000"},
        BadScene{"too_large_to_fit", [](json& d) { d["params"]["1"] = 1e20; },
                 "params.1: expected an integer from -1000 to 1000, not 1e+20"},
        BadScene{"larger_than_any_integer",
                 [](json& d) { d["params"]["1"] = json::parse("18446744073709551615"); },
                 "params.1: expected an integer from -1000 to 1000"},
        BadScene{"fraction_for_an_integer", [](json& d) { d["params"]["1"] = 2.5; },
                 "params.1: expected an integer from -1000 to 1000, not 2.5"},
        BadScene{"float_outside_its_range", [](json& d) { d["params"]["2"] = 1.5; },
                 "params.2: expected a number from 0 to 1, not 1.5"},
        BadScene{"popup_past_its_choices", [](json& d) { d["params"]["4"] = 4; },
                 "params.4: expected an integer from 1 to 3"},
        BadScene{"keyframes_at_one_frame",
                 [](json& d) { d["params"]["Amount"]["keys"][1]["frame"] = 0; },
                 "params.Amount.keys[1].frame: a second keyframe at frame 0"},
        BadScene{"keyframes_on_a_constant",
                 [](json& d) {
                   // Tie cannot vary in time, so even a single keyframe is refused.
                   d["params"]["3"] = {{"keys", {{{"frame", 0}, {"value", true}}}}};
                 },
                 "params.3: this parameter cannot change in time"},
        BadScene{"keyframe_past_the_hosts_clock",
                 [](json& d) { d["params"]["Amount"]["keys"][1]["frame"] = 3000000000.0; },
                 "params.Amount.keys[1].frame: expected an integer from -2147483647 to "
                 "2147483647, not 3000000000"},
        BadScene{"layer_keyframes_at_one_frame",
                 [](json& d) {
                   // The frame of the second key repeats the first's, so the second key is the one
                   // named.
                   d["layers"][1]["intensity"] = {
                       {"keys", {{{"frame", 4}, {"value", 1}}, {{"frame", 4}, {"value", 2}}}}};
                 },
                 "layers[1].intensity.keys[1].frame: a second keyframe at frame 4"},
        BadScene{"missing_image", [](json& d) { d["layers"][0]["image"] = "nope.png"; },
                 "layers[0].image: cannot read \"nope.png\": no such file"},
        BadScene{"scene_of_another_effect", [](json& d) { d["effect"] = "Other Effect"; },
                 "effect: a scene of \"Other Effect\", not of \"Test Effect\""},
        BadScene{"unknown_version", [](json& d) { d["version"] = 2; },
                 "version: unknown format version 2; this fxhost reads version 1"},
        BadScene{"old_project_file", [](json& d) { d["format"] = "fxhost project"; },
                 "format: an fxhost project, which fxhost no longer reads; write it as a scene "
                 "(\"format\": \"fxhost-scene\", \"version\": 1)"},
        BadScene{"depth_the_host_has_not", [](json& d) { d["composition"]["depth"] = 12; },
                 "composition.depth: expected 8, 16 or 32"},
        BadScene{"too_many_frames_for_the_clock",
                 [](json& d) { d["composition"]["frames"] = 3000000000.0; },
                 "composition.frames: expected an integer from 1 to 2147483647, not 3000000000"},
        BadScene{"two_layers_of_one_name", [](json& d) { d["layers"][2]["name"] = "Key"; },
                 "layers[2].name: a second layer named \"Key\""},
        BadScene{"effect_on_a_camera", [](json& d) { d["effect_layer"] = "Camera"; },
                 "effect_layer: an effect applies to a layer with pixels, not to a camera"},
        BadScene{"aim_of_a_point_light",
                 [](json& d) {
                   d["layers"][1]["light"] = "point";
                   // A point light has no aim; the field is refused even with a zero point.
                   d["layers"][1]["point_of_interest"] = {0, 0, 0};
                 },
                 "layers[1].point_of_interest: only a two-node camera, a spot or a parallel "
                 "light aims at one"},
        BadScene{"colour_channel_out_of_range",
                 [](json& d) {
                   // The second channel, at index 1, is 2, outside 0 to 1.
                   d["layers"][1]["color"] = {1, 2, 0};
                 },
                 "layers[1].color[1]: expected a number from 0 to 1, not 2"},
        BadScene{"expression_of_a_missing_stream",
                 [](json& d) {
                   // A light has no scale stream, so its expression has nothing to drive.
                   d["layers"][1]["expressions"] = {{"scale", "[1, 1]"}};
                 },
                 "layers[1].expressions.scale: this layer has no such stream"}),
    CaseName());

struct BadText {
  std::string name;
  std::string text;
  std::string error;
};

// Text-level checks: JSON syntax, names given twice, text after the document, and numbers beyond a
// double's range, all found before any field is read.
class BadTexts : public ::testing::TestWithParam<BadText> {};

TEST_P(BadTexts, AreRefusedBeforeAnyField) {
  try {
    fxhost::parse_scene_text(GetParam().text);
    FAIL() << "accepted";
  } catch (const fxhost::SceneError& e) {
    // Only the start of the message is compared, so text that follows it, such as a syntax error's
    // details, may vary.
    EXPECT_EQ(std::string(e.what()).substr(0, GetParam().error.size()), GetParam().error)
        << e.what();
  }
}

// Duplicates are found at any depth, inside arrays too, and named by their path; a number out of
// range in the bare document has no path to name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTexts,
    ::testing::Values(
        BadText{"text_after_the_document", "{\"a\": 1}\n{", "text after the document at byte 10"},
        BadText{"name_given_twice", R"({"version": 1, "version": 2})", "version: given twice"},
        BadText{"name_given_twice_deep_inside",
                R"({"layers": [{"name": "a"}, {"kind": "solid", "name": "b", "name": "c"}]})",
                "layers[1].name: given twice"},
        BadText{"name_given_twice_after_an_array", R"({"l": [[1, 2], {"x": {"y": 1}, "x": 2}]})",
                "l[1].x: given twice"},
        BadText{"not_json", "{\"a\": ", "not a JSON document: syntax error"},
        // Numbers beyond a double's range name their field.
        BadText{"number_too_large", R"({"layers": [{"intensity": 1e999}]})",
                "layers[0].intensity: a number out of range: 1e999"},
        BadText{"negative_number_too_large", R"({"a": {"b": [1, 2, -1e400]}})",
                "a.b[2]: a number out of range: -1e400"},
        BadText{"number_too_large_alone", "1e999", "a number out of range: 1e999"},
        BadText{"long_name_given_twice", "{\"" + kLongName + "\": 1, \"" + kLongName + "\": 2}",
                kShownName + ": given twice"}),
    CaseName());

}  // namespace
