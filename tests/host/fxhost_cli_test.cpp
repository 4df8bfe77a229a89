// fxhost's command line as a user meets it: --help on every command, the
// misuse it refuses with the usage, frame numbers below 0, --verbose, and
// what info and params print. The files it reads and writes, scenes and
// stored grids have files of their own beside this one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fxhost_process.h"
#include "support/named_case.h"

namespace {

const std::string kEffect = ONDRAFEL_PLUGIN;
const std::string kStandIn = TEST_PLUGIN;
const std::string kExample = std::string(EXAMPLES) + "/lit_photo.scene.json";

struct Arguments {
  std::string name;
  std::vector<std::string> args;
};

class HelpExitsZero : public ::testing::TestWithParam<Arguments> {};

TEST_P(HelpExitsZero, AndPrintsTheUsage) {
  const FxhostRun run = run_fxhost(GetParam().args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(mentions(run.out, "Usage:")) << run.out;
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpExitsZero,
                         ::testing::Values(Arguments{"fxhost", {"--help"}},
                                           Arguments{"info", {"info", "--help"}},
                                           Arguments{"params", {"params", "--help"}},
                                           Arguments{"grid", {"grid", "--help"}},
                                           Arguments{"scene", {"scene", "-h"}},
                                           Arguments{"render", {"render", "--help"}}),
                         CaseName());

class MisuseExitsTwo : public ::testing::TestWithParam<Arguments> {};

TEST_P(MisuseExitsTwo, WithTheReasonAndTheUsage) {
  const FxhostRun run = run_fxhost(GetParam().args);
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(mentions(run.err, "fxhost: ")) << run.err;
  EXPECT_TRUE(mentions(run.err, "Usage:")) << run.err;
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MisuseExitsTwo,
    ::testing::Values(Arguments{"no_command", {}}, Arguments{"unknown_command", {"paint", "x"}},
                      Arguments{"no_plugin", {"info"}},
                      Arguments{"unknown_option", {"params", "x.so", "--yaml"}},
                      Arguments{"grid_without_mode", {"grid", "x.so"}},
                      Arguments{"grid_with_both_modes",
                                {"grid", "x.so", "--write", "a", "--read", "b"}},
                      Arguments{"scene_without_mode", {"scene", "x.so", "s.json"}},
                      Arguments{"scene_with_both_modes",
                                {"scene", "x.so", "s.json", "--check", "--save", "o.json"}},
                      Arguments{"scene_change_without_save",
                                {"scene", "x.so", "s.json", "--check", "--set", "3=2"}},
                      Arguments{"project_is_gone", {"project", "x.so", "--save", "p.json"}}),
    CaseName());

// Each command that reads a file says how much of it it reads, and each
// that reads a scene how large its images may be.
TEST(FxhostHelp, StatesTheSizeLimitOfWhatItReads) {
  EXPECT_TRUE(mentions(run_fxhost({"grid", "--help"}).out, "at most 1 MiB"));
  for (const char* command : {"scene", "render", "overlay", "drag"}) {
    const std::string help = run_fxhost({command, "--help"}).out;
    EXPECT_TRUE(mentions(help, "at most 256 MiB")) << command;
    EXPECT_TRUE(mentions(help, "at most 100 million pixels")) << command;
  }
}

TEST(FxhostHelp, EachCommandThatWritesNamesForce) {
  for (const char* command : {"grid", "scene", "render", "overlay", "drag"})
    EXPECT_TRUE(mentions(run_fxhost({command, "--help"}).out, "--force")) << command;
}

// A frame number below 0 is misuse, told in a line of its own.
class NegativeFrame : public ::testing::TestWithParam<Arguments> {};

TEST_P(NegativeFrame, IsMisuseWithAShortReason) {
  const FxhostRun run = run_fxhost(GetParam().args);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
            "fxhost: --frame: expected a frame number, 0 or more, not -1\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NegativeFrame,
    ::testing::Values(
        Arguments{"render", {"render", "x.so", "s.json", "-o", "x.png", "--frame", "-1"}},
        Arguments{"scene", {"scene", "x.so", "s.json", "--save", "o.json", "--frame", "-1"}},
        Arguments{"overlay", {"overlay", "x.so", "s.json", "-o", "o.png", "--frame", "-1"}},
        Arguments{"drag",
                  {"drag", "x.so", "s.json", "--from", "1,1", "--to", "2,2", "-o", "o.json",
                   "--frame", "-1"}}),
    CaseName());

// Global set-up the effect fails in words, with result 0 (here EGL is
// pointed at no driver): the line gives its words and no code, never
// "(0, no error)".
class GlobalSetupWithoutGl : public ::testing::TestWithParam<Arguments> {};

TEST_P(GlobalSetupWithoutGl, FailsWithTheEffectsWords) {
  setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/vendor.json", 1);
  const FxhostRun run = run_fxhost(GetParam().args);
  unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
  EXPECT_EQ(run.status, 1);
  const std::string last =
      "fxhost: global set-up failed: Tolvek OpenGL Engine Initialization Failed.\n";
  EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), last.size())), last)
      << run.err;
  EXPECT_FALSE(mentions(run.err, "no error")) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, GlobalSetupWithoutGl,
                         ::testing::Values(Arguments{"info", {"info", kEffect}},
                                           Arguments{"scene",
                                                     {"scene", kEffect, kExample, "--check"}}),
                         CaseName());

TEST(FxhostParams, JsonIsOneDocument) {
  const FxhostRun run = run_fxhost({"params", kEffect, "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json document = nlohmann::json::parse(run.out);  // throws on a second one
  ASSERT_TRUE(document.is_object());
  EXPECT_EQ(document.size(), 2u);
  EXPECT_EQ(document.at("params").size(), 214u);
  EXPECT_EQ(document.at("params").back().at("index"), 213);
  EXPECT_EQ(document.at("custom_ui"),
            nlohmann::json::parse(R"({"events": 7, "after_param_count": 214})"));
}

// The plug-in reads the switch when it loads; the stand-in tells what it saw.
TEST(FxhostVerbose, IsSetBeforeThePluginLoads) {
  const FxhostRun verbose = run_fxhost({"--verbose", "info", kStandIn});
  const FxhostRun quiet = run_fxhost({"info", kStandIn});
  EXPECT_TRUE(mentions(verbose.out, "about: TOLVEK_VERBOSE=1 at load\n")) << verbose.out;
  EXPECT_TRUE(mentions(quiet.out, "about: TOLVEK_VERBOSE unset at load\n")) << quiet.out;
}

}  // namespace
