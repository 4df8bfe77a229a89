// Hostile expressions through every command that evaluates them, on the
// first deliverable: texts that never end, recurse without end or allocate
// without bound, and values their streams do not take, on effect parameters
// and on layers. Each command ends, goes on with the streams' own values and
// shows one message per expression, naming it and the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
const std::string kBudget = "ran past its budget of 1 s of CPU time";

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
    // Refused at once: an expression that grows into the limit spends the
    // CPU time of the pages it touches, which a sanitizer on a busy machine
    // makes as long as its budget.
    scene["layers"][1]["expressions"] = {{"intensity", "'x'.repeat(1 << 26).length"}};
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
    "expression of effect parameter 1162 switched off: " + kBudget,
    "expression of effect parameter 1157 switched off: Error: alloc failed",
    "expression of effect parameter 1226 switched off: RangeError: callstack limit",
    "expression of effect parameter 1163 switched off: expected a number, not an array"};
const std::vector<std::string> kLayerMessages{
    "expression of position on layer \"Photo\" switched off: " + kBudget,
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

// The expressions of a scene file, the effect's and each layer's, as written.
nlohmann::json expressions_of(const std::string& path) {
  const nlohmann::json scene = nlohmann::json::parse(file_bytes(path));
  nlohmann::json found = {{"effect", scene.value("expressions", nlohmann::json::object())}};
  for (const auto& layer : scene["layers"])
    found[layer["name"].get<std::string>()] = layer.value("expressions", nlohmann::json::object());
  return found;
}

struct Command {
  std::string name;
  // The command, then what follows the plug-in and the scene; OUT.<extension>
  // stands for the output in the test's folder.
  std::vector<std::string> args;
  bool renders;
  bool saves = false;  // the scene, into OUT.json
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
  // Switched off for the run, not in the user's scene.
  if (c.saves) {
    EXPECT_EQ(expressions_of(folder + "/OUT.json"), expressions_of(folder + "/s.json"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HostileExpressions,
    ::testing::Values(
        Command{"scene_check", {"scene", "--check"}, false},
        Command{"overlay", {"overlay", "-o", "OUT.png"}, true},
        Command{"drag", {"drag", "--from", "48,27", "--to", "52,30", "-o", "OUT.json"}, true, true},
        Command{"scene_save", {"scene", "--frame", "1", "--save", "OUT.json"}, false, true}),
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

// A scene whose light's intensity comes from an expression, which only a
// render reads, and with `effect_expression` one on a parameter of the
// effect too, which every command reads.
std::string write_working_scene(const std::string& folder, bool effect_expression = false) {
  const std::string plain = write_scene(folder, "plain.json", false);
  nlohmann::json scene = nlohmann::json::parse(file_bytes(plain));
  scene["layers"][1]["expressions"] = {
      {"intensity", "var s = 0; for (var i = 0; i < 1000; i++) { s += i % 7; } 40 + (s % 2)"}};
  if (effect_expression) scene["expressions"] = {{"1162", "value"}};
  const std::string path = folder + "/working.json";
  std::ofstream(path) << scene.dump(2);
  return path;
}

// fxhost runs the helper beside it and no other. When that one cannot run,
// or dies at its work (once more in a new one too), what the command would
// write is not what the scene asks for: it fails, naming the helper's file
// and the reason, and writes nothing.
struct HelperBeside {
  std::string name;
  // The helper beside the copy of fxhost: "built" for the build's own,
  // "none", or a shell script.
  std::string helper;
  mode_t mode;
  // The command, then what follows the plug-in and the scene; OUT.<extension>
  // stands for its output in the test's folder.
  std::vector<std::string> args;
  // What follows "the expression helper " in the failure; empty when the
  // command works as with the build's own fxhost. HELPER stands for the
  // helper's path.
  std::string failure;
};

class ExpressionHelper : public ::testing::TestWithParam<HelperBeside> {};

TEST_P(ExpressionHelper, IsTheOneBesideFxhost) {
  namespace fs = std::filesystem;
  const HelperBeside& c = GetParam();
  const std::string folder = new_folder("fxhost_expressions_beside_");
  const std::string scene = write_working_scene(folder, true);
  const std::string copy = folder + "/copy";
  const std::string helper = copy + "/fxhost-expressions";
  ASSERT_TRUE(fs::create_directory(copy));
  fs::copy(FXHOST, copy);
  if (c.helper == "built") {
    fs::copy(EXPRESSION_HELPER, copy);
  } else if (c.helper != "none") {
    std::ofstream(helper) << "#!/bin/sh\n" << c.helper << "\n";
    fs::permissions(helper, fs::perms(c.mode));
  }
  const auto args_in = [&](const std::string& place) {
    std::vector<std::string> args{c.args[0], kEffect, scene};
    for (std::size_t i = 1; i < c.args.size(); ++i)
      args.push_back(c.args[i].rfind("OUT", 0) == 0 ? place + "/" + c.args[i] : c.args[i]);
    return args;
  };
  const std::string out = c.args.back();
  const FxhostRun run = run_fxhost_at(copy + "/fxhost", args_in(copy));
  if (c.failure.empty()) {
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const FxhostRun built = run_fxhost(args_in(folder));
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_TRUE(file_bytes(copy + "/" + out) == file_bytes(folder + "/" + out));
    return;
  }
  std::string failure = "the expression helper " + c.failure;
  if (const auto at = failure.find("HELPER"); at != std::string::npos)
    failure.replace(at, 6, helper);
  EXPECT_EQ(run.status, 1) << run.err;
  // One line says it, whatever else the command sums up after.
  std::vector<std::string> saying;
  for (const std::string& line : sorted_lines(run.err))
    if (mentions(line, "expression helper")) saying.push_back(line);
  ASSERT_EQ(saying.size(), 1u) << run.err;
  EXPECT_TRUE(mentions(saying[0], "not evaluated: " + failure)) << saying[0];
  EXPECT_FALSE(mentions(run.err, "switched off")) << "an expression blamed for its helper";
  EXPECT_FALSE(fs::exists(copy + "/" + out)) << "written all the same";
}

// Ready (its kind, then a body of no bytes), then dead when asked.
const std::string kDiesWhenAsked =
    "printf '\\001\\000\\000\\000\\000\\000\\000\\000\\000' >&0\nhead -c 1 >/dev/null <&0\n"
    "kill -9 $$";
const std::vector<std::string> kRender{"render", "-o", "OUT.png"};

// A helper that cannot work: no room for the stack its thread needs, or,
// built with a sanitizer, none for the sanitizer itself.
const std::string kCannotWork = "ulimit -v 200000\nexec " + std::string(EXPRESSION_HELPER);
#if defined(__SANITIZE_ADDRESS__)
const std::string kCannotWorkFailure = "HELPER did not start: it ended by signal 6";
#else
const std::string kCannotWorkFailure =
    "HELPER did not start: it has no thread to evaluate on: no room for a stack of 256 MiB: "
    "cannot allocate memory";
#endif

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionHelper,
    ::testing::Values(
        HelperBeside{"built_render", "built", 0755, kRender, ""},
        HelperBeside{"missing_render", "none", 0755, kRender,
                     "HELPER did not start: no such file or directory"},
        HelperBeside{"not_executable_render", "exit 0", 0644, kRender,
                     "HELPER did not start: permission denied"},
        HelperBeside{"dies_when_asked_render", kDiesWhenAsked, 0755, kRender, "ended by signal 9"},
        HelperBeside{"missing_drag",
                     "none",
                     0755,
                     {"drag", "--from", "48,27", "--to", "52,30", "-o", "OUT.json"},
                     "HELPER did not start: no such file or directory"},
        HelperBeside{"missing_scene_save",
                     "none",
                     0755,
                     {"scene", "--save", "OUT.json"},
                     "HELPER did not start: no such file or directory"},
        HelperBeside{"cannot_work_render", kCannotWork, 0755, kRender, kCannotWorkFailure}),
    CaseName());

// The photo's position read at the end of a chain of 63 layers' positions,
// each reading the next; with `fails_at_frame_1`, the chain's end moves the
// photo 10 pixels right, but fails at frame 1 (where the photo stays).
std::string write_chain_scene(const std::string& folder, bool fails_at_frame_1) {
  nlohmann::json scene =
      nlohmann::json::parse(file_bytes(write_scene(folder, "plain.json", false)));
  scene["composition"]["frames"] = 5;
  constexpr int kLinks = 63;
  for (int i = 1; i <= kLinks; ++i) {
    nlohmann::json link = {{"name", "L" + std::to_string(i)},
                           {"kind", "solid"},
                           {"width", 8},
                           {"height", 8},
                           {"color", {1, 1, 1}},
                           {"video", false},
                           {"position", {48, 27, 0}}};
    link["expressions"] = {{"position", i < kLinks ? "thisComp.layer('L" + std::to_string(i + 1) +
                                                         "').transform.position"
                                        : fails_at_frame_1 ? "Math.round(time * 25) == 1 ? 'no' : "
                                                             "[value[0] + 10, value[1], 0]"
                                                           : "value"}};
    scene["layers"].push_back(link);
  }
  scene["layers"][2]["expressions"] = {{"position", "thisComp.layer('L1').transform.position"}};
  const std::string path = folder + (fails_at_frame_1 ? "/failing_chain.json" : "/chain.json");
  std::ofstream(path) << scene.dump(2);
  return path;
}

#if !defined(__SANITIZE_ADDRESS__)
// Each expression is evaluated on its own, after what it reads: however
// long the chain, the helper needs no more address space than for one, and
// a render under a limit of 4 GiB of it is the render without one. (A
// sanitizer reserves far more address space than that for itself.)
TEST(ExpressionChain, RendersTheSameUnderALimitOfAddressSpace) {
  const std::string folder = new_folder("fxhost_expression_chain_");
  const std::string scene = write_chain_scene(folder, false);
  const FxhostRun free = run_fxhost({"render", kEffect, scene, "-o", folder + "/free.png"});
  ASSERT_EQ(free.status, 0) << free.err;
  EXPECT_EQ(free.err, "");
  FxhostLimits limits;
  limits.max_memory_bytes = 4l << 30;
  const FxhostRun limited =
      run_fxhost({"render", kEffect, scene, "-o", folder + "/limited.png"}, limits);
  ASSERT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(limited.err, "");
  EXPECT_TRUE(file_bytes(folder + "/free.png") == file_bytes(folder + "/limited.png"));
}
#endif

// A frame depends on the scene and its time alone: the chain's end fails at
// frame 1 only, and frames 3 and 4 rendered after it are those rendered on
// their own, each with the messages of the frames it rendered.
TEST(ExpressionChain, AFrameIsTheSameInAnyRangeOfFrames) {
  const std::string folder = new_folder("fxhost_expression_frames_");
  const std::string scene = write_chain_scene(folder, true);
  const FxhostRun whole =
      run_fxhost({"render", kEffect, scene, "-o", folder + "/whole_#.png", "--frames", "0-4"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(sorted_lines(whole.err),
            (std::vector<std::string>{
                "fxhost: message: expression of position on layer \"L63\" switched off: the "
                "result is neither a number nor an array of numbers"}));
  const FxhostRun part =
      run_fxhost({"render", kEffect, scene, "-o", folder + "/part_#.png", "--frames", "3-4"});
  ASSERT_EQ(part.status, 0) << part.err;
  EXPECT_EQ(part.err, "");
  for (const char* frame : {"3", "4"})
    EXPECT_TRUE(file_bytes(folder + "/whole_" + frame + ".png") ==
                file_bytes(folder + "/part_" + frame + ".png"))
        << "frame " << frame;
}

}  // namespace
