// Hostile expressions through every command that evaluates them, on the
// first deliverable: texts that never end, recurse without end or allocate
// without bound, and values their streams do not take, on effect parameters
// and on layers. Each command ends, goes on with the streams' own values and
// shows one message per expression, naming it and the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "fxhost_process.h"
#include "support/named_case.h"
#include "temp_folder.h"

namespace {

const std::string kEffect = ONDRAFEL_PLUGIN;
const std::string kDeadline = "ran past its deadline of 1 s";

// A camera, a light and the photo as the effect's layer, with or without the
// hostile expressions. The effect's tie to the layer is off, as it would
// write its own expressions over the scene's.
std::string write_scene(const std::string& folder, const std::string& name, bool hostile) {
  nlohmann::json scene = nlohmann::json::parse(R"({
    "format": "fxhost-scene", "version": 1, "effect": "Tolvek Ondrafel Pro",
    "composition": {"width": 96, "height": 54, "fps": 25, "frames": 2, "depth": 8},
    "layers": [
      {"name": "Camera", "kind": "camera", "camera": "two-node", "zoom": 93.3,
       "position": [48, 27, -93.3], "point_of_interest": [48, 27, 0]},
      {"name": "Key", "kind": "light", "light": "point", "intensity": 100,
       "position": [30, 20, -60]},
      {"name": "Photo", "kind": "footage", "position": [48, 27, 0]}],
    "effect_layer": "Photo",
    "params": {"Tie to layer": false}
  })");
  scene["layers"][2]["image"] = std::string(EXAMPLES) + "/photo.png";
  if (hostile) {
    scene["layers"][0]["expressions"] = {{"zoom", "function f(n) { return f(n + 1) + 1; } f(0)"}};
    scene["layers"][1]["expressions"] = {{"intensity", "var s = 'x'; for (;;) s = s + s;"}};
    scene["layers"][2]["expressions"] = {
        {"position", "for (;;) {}"}, {"anchor", "[NaN, 18, 0]"}, {"scale", "[100]"}};
    scene["expressions"] = {{"1162", "while (true) {}"},
                            {"1157", "new ArrayBuffer(1 << 26)"},
                            {"1226", "function g(n) { return 1 + g(n + 1); } g(0)"},
                            {"1163", "[1, 2]"}};
  }
  const std::string path = folder + "/" + name;
  std::ofstream(path) << scene.dump(2);
  return path;
}

// The messages every command shows: those of the effect's parameters, which
// every command evaluates, and those of the layers, which only commands that
// render read.
const std::vector<std::string> kParamMessages{
    "expression of effect parameter 1162 switched off: " + kDeadline,
    "expression of effect parameter 1157 switched off: Error: alloc failed",
    "expression of effect parameter 1226 switched off: RangeError: callstack limit",
    "expression of effect parameter 1163 switched off: expected a number, not an array"};
const std::vector<std::string> kLayerMessages{
    "expression of position on layer \"Photo\" switched off: " + kDeadline,
    "expression of anchor on layer \"Photo\" switched off: element 0: expected a finite number, "
    "not nan",
    "expression of scale on layer \"Photo\" switched off: expected an array of 2 to 3 numbers, "
    "not of 1",
    "expression of zoom on layer \"Camera\" switched off: RangeError: callstack limit",
    "expression of intensity on layer \"Key\" switched off: Error: alloc failed"};

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> shown(std::vector<std::string> messages) {
  for (std::string& m : messages) m = "fxhost: message: " + m;
  std::sort(messages.begin(), messages.end());
  return messages;
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Command {
  std::string name;
  // The command, then what follows the plug-in and the scene; OUT.<extension>
  // stands for the output in the test's folder.
  std::vector<std::string> args;
  bool renders;
};

class HostileExpressions : public ::testing::TestWithParam<Command> {};

TEST_P(HostileExpressions, EndTheCommandWithOneMessageEach) {
  const std::string folder = new_folder("fxhost_expressions_");
  const Command& c = GetParam();
  std::vector<std::string> args{c.args[0], kEffect, write_scene(folder, "s.json", true)};
  for (std::size_t i = 1; i < c.args.size(); ++i)
    args.push_back(c.args[i].rfind("OUT", 0) == 0 ? folder + "/" + c.args[i] : c.args[i]);
  const FxhostRun run = run_fxhost(args);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> expected = kParamMessages;
  if (c.renders) expected.insert(expected.end(), kLayerMessages.begin(), kLayerMessages.end());
  EXPECT_EQ(sorted_lines(run.err), shown(expected));
}

INSTANTIATE_TEST_SUITE_P(Commands, HostileExpressions,
                         ::testing::Values(Command{"scene_check", {"scene", "--check"}, false},
                                           Command{"overlay", {"overlay", "-o", "OUT.png"}, true},
                                           Command{"drag",
                                                   {"drag", "--from", "48,27", "--to", "52,30",
                                                    "-o", "OUT.json"},
                                                   true}),
                         [](const auto& info) { return info.param.name; });

// A render of two frames shows each message once, and its pictures are
// those of the scene without the expressions.
TEST(HostileExpressionsRender, RendersWithTheStreamsOwnValuesAndShowsEachMessageOnce) {
  const std::string folder = new_folder("fxhost_expressions_render_");
  const FxhostRun plain = run_fxhost({"render", kEffect, write_scene(folder, "plain.json", false),
                                      "-o", folder + "/plain_#.png", "--frames", "0-1"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  const FxhostRun run = run_fxhost({"render", kEffect, write_scene(folder, "hostile.json", true),
                                    "-o", folder + "/hostile_#.png", "--frames", "0-1"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> expected = kParamMessages;
  expected.insert(expected.end(), kLayerMessages.begin(), kLayerMessages.end());
  EXPECT_EQ(sorted_lines(run.err), shown(expected));
  for (const char* frame : {"0", "1"}) {
    const std::string hostile = file_bytes(folder + "/hostile_" + frame + ".png");
    EXPECT_FALSE(hostile.empty());
    EXPECT_TRUE(hostile == file_bytes(folder + "/plain_" + frame + ".png")) << "frame " << frame;
  }
}

}  // namespace
