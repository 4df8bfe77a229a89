// fxhost scene: what --check shows, the changes --set makes and --save
// keeps, the changes it refuses, and names with control characters shown
// escaped.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fxhost_process.h"
#include "support/named_case.h"
#include "temp_folder.h"

namespace {

// The effect library every test here loads, and the example scene that the --check test reads and
// the bad-scene test copies and spoils.
const std::string kEffect = ONDRAFEL_PLUGIN;
const std::string kExample = std::string(EXAMPLES) + "/lit_photo.scene.json";

// A scene written by the test beside its own folder, with a keyed layer
// property and a keyed parameter ("Tangent Tension", disk id 1226).
std::string write_keyed_scene(const std::string& folder) {
  // The scene's effect field must match the name the loaded effect reports, or the reader refuses
  // it; the file is written into the test's own folder, so the folder's listing can later show
  // what --save did or did not leave.
  const std::string path = folder + "/keyed.scene.json";
  // The layer's intensity is keyed at frames 0 and 29, both inside the 30 frames; the parameter is
  // keyed at 0 and 20, which leaves frame 10 free for the test that adds a key there.
  write_file(path, R"({
    "format": "fxhost-scene", "version": 1, "effect": "Tolvek Ondrafel Pro",
    "composition": {"width": 320, "height": 180, "fps": 25, "frames": 30, "depth": 32},
    "layers": [
      {"name": "Key", "kind": "light", "light": "point",
       "intensity": {"keys": [{"frame": 0, "value": 20}, {"frame": 29, "value": 80}]}},
      {"name": "Plate", "kind": "solid", "width": 320, "height": 180, "color": [0.5, 0.5, 0.5]}],
    "effect_layer": "Plate",
    "params": {"1226": {"keys": [{"frame": 0, "value": -10}, {"frame": 20, "value": 30}]}}
  })");
  return path;
}

// Layers are listed indented and numbered from 1, so the example's layers[1] shows as layer 2 and
// its footage, which carries the effect, as layer 4.
TEST(FxhostScene, CheckShowsTheCompositionTheLayersAndTheParameterCount) {
  const FxhostRun run = run_fxhost({"scene", kEffect, kExample, "--check"});
  // ASSERT stops here on a failed run, so the output checks below never read an empty or partial
  // report.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(mentions(run.out,
                       "composition: Lit photo, 1920 x 1080, pixel aspect 1, 25 fps, 50 "
                       "frames, 8 bits\n"))
      << run.out;
  EXPECT_TRUE(mentions(run.out, "  2 Key: light, spot\n")) << run.out;
  EXPECT_TRUE(mentions(run.out, "  4 Photo: footage, 64 x 36, the effect's layer\n")) << run.out;
  // The count is the effect's whole parameter table, the same 214 the rules test finds once the
  // host has set up this effect's parameters.
  EXPECT_TRUE(mentions(run.out, "effect: Tolvek Ondrafel Pro, 214 parameters\n")) << run.out;
  EXPECT_TRUE(mentions(run.out, "hidden parameters: none\n")) << run.out;
}

TEST(FxhostScene, ABadSceneExitsOneNamingTheFieldAndLeavesNoFile) {
  const std::string folder = new_folder("fxhost_cli");
  const std::string scene = folder + "/bad.scene.json";
  std::ifstream example(kExample);
  std::string text((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
  // The 16 characters are the quoted key, the colon, the space and the value 100; if the example
  // ever loses that exact text, find returns npos and replace throws std::out_of_range instead of
  // failing an expectation.
  text.replace(text.find("\"intensity\": 100"), 16, "\"intensity\": \"full\"");
  write_file(scene, text);
  // Both modes must refuse the scene with the same message, and --save must refuse it before it
  // writes anything.
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{"--check"}, {"--save", folder + "/out.json"}}) {
    std::vector<std::string> args{"scene", kEffect, scene};
    args.insert(args.end(), mode.begin(), mode.end());
    const FxhostRun run = run_fxhost(args);
    EXPECT_EQ(run.status, 1);
    // The path names the layer by its index in the file, layers[1], while --check numbers that
    // same layer 2.
    EXPECT_EQ(run.err, "fxhost: " + scene + ": layers[1].intensity: expected a number\n");
  }
  // Only the spoiled scene remains: no out.json, and no half-written file beside it.
  EXPECT_EQ(entries(folder), std::vector<std::string>{"bad.scene.json"});
}

TEST(FxhostScene, AChangeAtAFrameOfAKeyedParameterAddsAKeyframeAndKeepsTheOthers) {
  const std::string folder = new_folder("fxhost_cli");
  const std::string saved = folder + "/saved.scene.json";
  // --frame 10 sets the frame that each --set applies at; 1226=5 names a parameter by disk id and
  // Rows=4 by name.
  const FxhostRun run = run_fxhost({"scene", kEffect, write_keyed_scene(folder), "--frame", "10",
                                    "--set", "1226=5", "--set", "Rows=4", "--save", saved});
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream file(saved);
  const nlohmann::json scene = nlohmann::json::parse(file);
  // The new key lands between the two existing ones, kept in frame order, and every value is
  // written back as a double.
  EXPECT_EQ(scene.at("params").at("1226"), nlohmann::json::parse(R"({"keys": [
      {"frame": 0, "value": -10.0}, {"frame": 10, "value": 5.0}, {"frame": 20, "value": 30.0}]})"));
  // Rows, set by name, is saved under its disk id 3 and, being unkeyed, as a plain number.
  EXPECT_EQ(scene.at("params").at("3"), 4.0);
  // A --set on a parameter leaves the layer's own keys as they were.
  EXPECT_EQ(scene.at("layers").at(0).at("intensity"), nlohmann::json::parse(R"({"keys": [
      {"frame": 0, "value": 20.0}, {"frame": 29, "value": 80.0}]})"));
  // The saved scene loads again.
  EXPECT_EQ(run_fxhost({"scene", kEffect, saved, "--check"}).status, 0);
}

// One refused --set: the text passed after --set, and the message that must follow "fxhost: " on
// stderr.
struct RefusedChange {
  std::string name;
  std::string change;
  std::string error;
};

class RefusedChangeExitsOne : public ::testing::TestWithParam<RefusedChange> {};

TEST_P(RefusedChangeExitsOne, NamingTheChange) {
  const std::string folder = new_folder("fxhost_cli");
  // --save is given so that a refused change also has to leave no output file behind.
  const FxhostRun run = run_fxhost({"scene", kEffect, write_keyed_scene(folder), "--set",
                                    GetParam().change, "--save", folder + "/out.json"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "fxhost: " + GetParam().error + "\n");
  EXPECT_EQ(entries(folder), std::vector<std::string>{"keyed.scene.json"});
}

// Parameter 3 is Rows, from 1 to 20; 1e20 is in a double's range and is refused by that range,
// shown as 1e+20, while 1e999 and -1e400 overflow a double and are refused as written, a list
// element by its index.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedChangeExitsOne,
    ::testing::Values(
        RefusedChange{"number_too_large", "3=1e20",
                      "--set 3: expected a number from 1 to 20, not 1e+20"},
        RefusedChange{"unknown_parameter", "Nope=1",
                      "--set Nope: the effect has no parameter named \"Nope\""},
        RefusedChange{"value_not_json", "3=four",
                      "--set 3: the value is not JSON (a number, true, false, [ ... ])"},
        // As the scene reader names it in a file.
        RefusedChange{"number_out_of_range", "3=1e999", "--set 3: a number out of range: 1e999"},
        RefusedChange{"number_out_of_range_in_a_list", "Grid Color=[1, -1e400, 3, 4]",
                      "--set Grid Color[1]: a number out of range: -1e400"},
        RefusedChange{"no_value", "3", "--set 3: expected KEY=VALUE"},
        RefusedChange{"the_grid", "4=0", "--set 4: this parameter holds no value a user sets"},
        // A key of any length is shown by its start.
        RefusedChange{"long_key_of_a_value_not_json", std::string(100000, 'K') + "=four",
                      "--set " + std::string(200, 'K') +
                          " ...: the value is not JSON (a number, true, false, [ ... ])"}),
    CaseName());

// "Rows" 2 to 3 through the loaded effect: the host sends the change (13)
// and the interface update (14); the effect rewrites the points' parameters,
// which the saved scene keeps, enables the new row's controls and, with
// --verbose only, prints its refit line.
TEST(FxhostScene, ANewRowCountRewritesThePointsAndEnablesTheirControls) {
  const std::string folder = new_folder("fxhost_cli");
  const std::string saved = folder + "/rows.scene.json";
  const std::string scene = write_keyed_scene(folder);
  // --verbose comes before the subcommand, as an option of fxhost itself.
  const FxhostRun verbose =
      run_fxhost({"--verbose", "scene", kEffect, scene, "--set", "Rows=3", "--save", saved});
  ASSERT_EQ(verbose.status, 0) << verbose.err;
  // The refit line the effect prints holds " Before: ", and it reaches stderr only under
  // --verbose.
  EXPECT_TRUE(mentions(verbose.err, " Before: ")) << verbose.err;
  const FxhostRun quiet =
      run_fxhost({"scene", kEffect, scene, "--set", "Rows=3", "--save", folder + "/quiet.json"});
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_FALSE(mentions(quiet.err, " Before: ")) << quiet.err;

  // Row 3, column 0 (parameters 95 to 97, X stored as 119) now sits at the layer's left
  // edge, a half-width (160) from the centre; row 4 (112 to 126) has no points.
  std::ifstream file(saved);
  const nlohmann::json params = nlohmann::json::parse(file).at("params");
  ASSERT_TRUE(params.contains("119")) << params.dump();
  // Only the distance from the centre is compared, so the sign the effect gives to a point left of
  // centre does not matter.
  EXPECT_DOUBLE_EQ(std::abs(params.at("119").get<double>()), 160.0);
  const FxhostRun check = run_fxhost({"scene", kEffect, saved, "--check"});
  ASSERT_EQ(check.status, 0) << check.err;
  // Cutting the output at the heading keeps a 95 or 112 printed elsewhere from counting; without
  // the heading, find gives npos and substr throws.
  const std::string disabled = check.out.substr(check.out.find("disabled controls:"));
  // Row 3's first control, 95, is enabled now that Rows is 3.
  EXPECT_FALSE(mentions(disabled, "\n  95 ")) << disabled;
  // Row 4's first control, 112, stays disabled.
  EXPECT_TRUE(mentions(disabled, "\n  112 ")) << disabled;
}

// A scene of the rendering stand-in whose layer, field or parameter names
// hold terminal control sequences: fxhost prints them escaped, so that no
// byte of them reaches the terminal.
struct ControlText {
  // name labels the case; layer_name is used both as the layer's name and as the effect layer.
  std::string name;
  std::string layer_name;
  // An empty extra_field adds nothing; any other text becomes a composition field that the reader
  // does not know.
  std::string extra_field;
  // mode holds the arguments that follow the scene path; status is the exit code expected.
  std::vector<std::string> mode;
  int status;
  std::string shown;  // what the output or the error shows
};

class ControlTextInNames : public ::testing::TestWithParam<ControlText> {};

TEST_P(ControlTextInNames, IsShownEscaped) {
  const ControlText& c = GetParam();
  const std::string folder = new_folder("fxhost_cli");
  const std::string scene = folder + "/s.json";
  nlohmann::json document = {
      {"format", "fxhost-scene"},
      {"version", 1},
      {"effect", "Test Plugin"},
      {"composition", {{"width", 8}, {"height", 8}, {"fps", 25}, {"frames", 1}, {"depth", 8}}},
      {"layers", {{{"name", c.layer_name}, {"kind", "solid"}}}},
      {"effect_layer", c.layer_name}};
  // The field's value does not matter: the reader refuses it by its name, and that name is what
  // must come out escaped.
  if (!c.extra_field.empty()) document["composition"][c.extra_field] = 1;
  write_file(scene, document.dump());
  std::vector<std::string> args{"scene", TEST_PLUGIN_RENDER, scene};
  args.insert(args.end(), c.mode.begin(), c.mode.end());
  const FxhostRun run = run_fxhost(args);
  EXPECT_EQ(run.status, c.status) << run.err;
  // The expected text may be on either stream: --check prints to stdout, while errors go to
  // stderr.
  EXPECT_TRUE(mentions(run.out + run.err, c.shown)) << run.out << run.err;
  // Every byte of both streams must be a newline or at least 0x20; bytes from 0x80 up pass this
  // loop, so the two-byte case is checked by its expected text.
  for (const std::string* text : {&run.out, &run.err})
    for (char byte : *text)
      EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20)
          << "control byte " << int(byte) << " in " << *text;
}

// ESC is shown as \033, BEL as \a and CR as \r; the literal after \xc2\x9b is split because a hex
// escape would otherwise take the following 3 and 1 as digits of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlTextInNames,
    ::testing::Values(
        ControlText{"layer_name",
                    "\x1b]0;owned\x07Plate\x1b[2J",
                    "",
                    {"--check"},
                    0,
                    "  1 \\033]0;owned\\aPlate\\033[2J: solid, 8 x 8, the effect's layer\n"},
        ControlText{"unknown_field",
                    "Plate",
                    "\x1b[31mred",
                    {"--check"},
                    1,
                    "composition.\\033[31mred: unknown field\n"},
        ControlText{"parameter_name",
                    "Plate",
                    "",
                    {"--set", "\x1b[2J\r=1", "--save", "/dev/null"},
                    1,
                    "fxhost: --set \\033[2J\\r: the effect has no parameter named "
                    "\"\\033[2J\\r\"\n"},
        ControlText{"two_byte_control",
                    "Plate\xc2\x9b"
                    "31m",
                    "",
                    {"--check"},
                    0,
                    "  1 Plate\\u009b31m: solid"}),
    CaseName());

}  // namespace
