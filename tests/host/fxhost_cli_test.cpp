// fxhost as a user runs it: its exit status, its one-line failures, the files
// it writes and what it prints.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "fxhost_process.h"
#include "support/named_case.h"
#include "temp_folder.h"

namespace {

const std::string kEffect = ONDRAFEL_PLUGIN;
const std::string kStandIn = TEST_PLUGIN;

void write_bytes(const std::string& path, const std::string& bytes) { write_file(path, bytes); }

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

// A file fxhost cannot use: exit 1 and one line naming it with the reason.
struct BadFile {
  std::string name;
  std::vector<std::string> args;
  std::string file;
  std::string reason;
};

class BadFileExitsOne : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFileExitsOne, WithOneLineNamingTheFile) {
  const BadFile& c = GetParam();
  const FxhostRun run = run_fxhost(c.args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "fxhost: " + c.file + ": " + c.reason + "\n");
}

const std::string kFolder = ::testing::TempDir();
const std::string kExample = std::string(EXAMPLES) + "/lit_photo.scene.json";

// A named pipe no one writes to or reads from.
std::string make_pipe() {
  const std::string path = new_folder("fxhost_cli") + "/pipe";
  if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("no pipe");
  return path;
}
const std::string kPipe = make_pipe();

// A file of `bytes` zero bytes that takes no room on the disk.
std::string make_sparse_file(const std::string& name, off_t bytes) {
  const std::string path = new_folder("fxhost_cli") + "/" + name;
  write_bytes(path, "");
  if (truncate(path.c_str(), bytes) != 0) throw std::runtime_error("no sparse file");
  return path;
}
// A PNG chunk: its length, type, data and CRC-32.
std::string png_chunk(const std::string& type, const std::string& data) {
  auto big_endian = [](std::uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  std::uint32_t crc = 0xffffffffu;
  for (const unsigned char byte : type + data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return big_endian(std::uint32_t(data.size())) + type + data + big_endian(~crc);
}

// The PNG header of a picture of `width` x `height` pixels: what the host
// reads of it before its pixels is all there is.
std::string png_header_only(std::uint32_t width, std::uint32_t height) {
  auto big_endian = [](std::uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  return "\x89PNG\r\n\x1a\n" +
         png_chunk("IHDR", big_endian(width) + big_endian(height) + std::string{8, 6, 0, 0, 0}) +
         png_chunk("IDAT", "") + png_chunk("IEND", "");
}

// A scene of the rendering stand-in whose one layer is the footage `image`,
// made by `make` in the scene's folder.
std::string scene_of_image(const std::string& image,
                           const std::function<void(const std::string& folder)>& make) {
  const std::string folder = new_folder("fxhost_cli");
  make(folder);
  const std::string scene = folder + "/s.json";
  write_bytes(
      scene,
      nlohmann::json{{"format", "fxhost-scene"},
                     {"version", 1},
                     {"effect", "Test Plugin"},
                     {"composition",
                      {{"width", 64}, {"height", 36}, {"fps", 25}, {"frames", 1}, {"depth", 8}}},
                     {"layers", {{{"name", "Plate"}, {"kind", "footage"}, {"image", image}}}},
                     {"effect_layer", "Plate"}}
          .dump());
  return scene;
}
// Each image a link to the other.
const std::string kLoopedImageScene = scene_of_image("a.png", [](const std::string& folder) {
  if (symlink("b.png", (folder + "/a.png").c_str()) != 0 ||
      symlink("a.png", (folder + "/b.png").c_str()) != 0)
    throw std::runtime_error("no loop of links");
});
const std::string kWideImageScene = scene_of_image("wide.png", [](const std::string& folder) {
  write_bytes(folder + "/wide.png", png_header_only(20000, 6000));
});

const std::string kHugeScene = make_sparse_file("huge.scene.json", (256 << 20) + 1);
const std::string kHugeGrid = make_sparse_file("huge.grid", (1 << 20) + 1);

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFileExitsOne,
    ::testing::Values(
        BadFile{"missing_plugin",
                {"info", "/nonexistent/p.so"},
                "/nonexistent/p.so",
                "cannot load library: no such file or directory"},
        BadFile{"plugin_is_a_folder",
                {"params", kFolder},
                kFolder,
                "cannot load library: is a directory"},
        BadFile{"missing_grid",
                {"grid", kEffect, "--read", "/nonexistent/g"},
                "/nonexistent/g",
                "no such file or directory"},
        BadFile{
            "grid_is_a_folder", {"grid", kEffect, "--read", kFolder}, kFolder, "is a directory"},
        BadFile{
            "output_is_a_folder", {"grid", kEffect, "--write", kFolder}, kFolder, "is a directory"},
        BadFile{"output_in_no_folder",
                {"scene", kEffect, kExample, "--save", "/nonexistent/s.json"},
                "/nonexistent/s.json",
                "no such file or directory"},
        BadFile{"output_device_full",
                {"grid", kEffect, "--write", "/dev/full"},
                "/dev/full",
                "no space left on device"},
        BadFile{
            "scene_is_a_folder", {"scene", kEffect, kFolder, "--check"}, kFolder, "is a directory"},
        BadFile{"missing_scene",
                {"scene", kEffect, "/nonexistent/s.json", "--check"},
                "/nonexistent/s.json",
                "no such file or directory"},
        // Inputs that never end or never come, refused before a byte is read.
        BadFile{"scene_from_a_device",
                {"scene", kEffect, "/dev/zero", "--check"},
                "/dev/zero",
                "is a character device, not a regular file"},
        BadFile{"grid_from_a_device",
                {"grid", kEffect, "--read", "/dev/zero"},
                "/dev/zero",
                "is a character device, not a regular file"},
        BadFile{"scene_from_a_pipe",
                {"scene", kEffect, kPipe, "--check"},
                kPipe,
                "is a pipe, not a regular file"},
        BadFile{"grid_from_a_pipe",
                {"grid", kEffect, "--read", kPipe},
                kPipe,
                "is a pipe, not a regular file"},
        BadFile{"plugin_is_a_pipe",
                {"info", kPipe},
                kPipe,
                "cannot load library: is a pipe, not a regular file"},
        BadFile{"output_to_a_pipe_no_one_reads",
                {"grid", kEffect, "--write", kPipe},
                kPipe,
                "a pipe no one reads"},
        BadFile{"scene_too_large",
                {"scene", kEffect, kHugeScene, "--check"},
                kHugeScene,
                "larger than 256 MiB, the most fxhost reads of a scene"},
        BadFile{"grid_too_large",
                {"grid", kEffect, "--read", kHugeGrid},
                kHugeGrid,
                "larger than 1 MiB, the most fxhost reads of a grid"},
        // The output is checked before anything else is done.
        BadFile{"output_checked_before_the_plugin_loads",
                {"grid", "/nonexistent/p.so", "--write", kFolder},
                kFolder,
                "is a directory"},
        BadFile{"output_checked_before_the_scene_loads",
                {"scene", kEffect, "/nonexistent/s.json", "--save", "/nonexistent/o.json"},
                "/nonexistent/o.json",
                "no such file or directory"},
        BadFile{"image_in_a_loop_of_links",
                {"scene", TEST_PLUGIN_RENDER, kLoopedImageScene, "--check"},
                kLoopedImageScene,
                "layers[0].image: cannot read \"a.png\": too many levels of symbolic links"},
        BadFile{"image_beyond_the_size_limit",
                {"scene", TEST_PLUGIN_RENDER, kWideImageScene, "--check"},
                kWideImageScene,
                "layers[0].image: cannot read \"wide.png\": an image of 20000 x 6000 pixels; the "
                "host takes at most 100 million pixels (10000 x 10000)"},
        // A file named '' is no file: the line names the option given it.
        BadFile{"empty_plugin_name", {"info", ""}, "PLUGIN", "an empty file name"},
        BadFile{"empty_plugin_name_for_the_parameters",
                {"params", "", "--json"},
                "PLUGIN",
                "an empty file name"},
        BadFile{
            "empty_grid_output", {"grid", kEffect, "--write", ""}, "--write", "an empty file name"},
        BadFile{
            "empty_grid_input", {"grid", kEffect, "--read", ""}, "--read", "an empty file name"},
        BadFile{
            "empty_scene_name", {"scene", kEffect, "", "--check"}, "SCENE", "an empty file name"},
        BadFile{"empty_scene_output",
                {"scene", kEffect, kExample, "--save", ""},
                "--save",
                "an empty file name"},
        BadFile{"empty_plugin_name_for_a_render",
                {"render", "", kExample, "-o", "/nonexistent/x.png"},
                "PLUGIN",
                "an empty file name"},
        BadFile{"empty_scene_name_for_a_render",
                {"render", kEffect, "", "-o", "/nonexistent/x.png"},
                "SCENE",
                "an empty file name"}),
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

TEST(FxhostOutput, AFullDeviceStaysADevice) {
  run_fxhost({"grid", kEffect, "--write", "/dev/full"});
  struct stat status;
  ASSERT_EQ(stat("/dev/full", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// A pipe something reads takes the bytes as they are: standard output, here.
TEST(FxhostOutput, APipeSomethingReadsIsWrittenInPlace) {
  const FxhostRun run = run_fxhost({"grid", kEffect, "--write", "/dev/stdout"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 4), "QRVN");
  EXPECT_TRUE(mentions(run.out, "QRVNwrote 663 bytes to /dev/stdout\n")) << run.out;
}

// With standard output a pipe whose reader has gone, fxhost says so and
// fails, instead of being ended by SIGPIPE without a word.
TEST(FxhostOutput, AStandardOutputNoOneReadsFailsWithTheReason) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  close(ends[0]);
  const StartedFxhost child = start_fxhost({"params", kEffect}, ends[1]);
  close(ends[1]);
  std::string err;
  const int status = wait_for_fxhost(child, err);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(err, "fxhost: standard output: broken pipe\n");
}

// A write that fails (here past the largest file the process may write)
// leaves neither the file nor any part of it, whichever command writes.
class FailedWrite : public ::testing::TestWithParam<Arguments> {};

TEST_P(FailedWrite, LeavesNoFile) {
  const std::string folder = new_folder("fxhost_cli");
  const std::string out = folder + "/out";
  std::vector<std::string> args = GetParam().args;
  args.push_back(out);
  const FxhostRun run = run_fxhost(args, {100});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "fxhost: " + out + ": file too large\n");
  EXPECT_EQ(entries(folder), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedWrite,
                         ::testing::Values(Arguments{"grid", {"grid", kEffect, "--write"}},
                                           Arguments{"scene",
                                                     {"scene", kEffect, kExample, "--save"}}),
                         CaseName());

TEST(FxhostOutput, AWriteReplacesTheFileWhole) {
  const std::string folder = new_folder("fxhost_cli");
  const std::string grid = folder + "/default.grid";
  write_bytes(grid, std::string(5000, 'x'));
  const FxhostRun run = run_fxhost({"grid", kEffect, "--write", grid});
  EXPECT_EQ(run.status, 0) << run.err;
  std::ifstream file(grid, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), 663u);
  EXPECT_EQ(bytes.substr(0, 4), "QRVN");
  EXPECT_EQ(entries(folder), std::vector<std::string>{"default.grid"});
}

// Stored grid bytes the effect does not take: its answer, and exit 1 with
// one line giving the effect's reason: its result code with the code's
// meaning, or its message where it answered in words alone (never a code
// of 0, "no error", for a refusal).
struct RefusedGrid {
  std::string name;
  std::string bytes;
  std::string answer;
  std::string reason;  // what follows "the effect refused the stored grid"
};

class RefusedGridExitsOne : public ::testing::TestWithParam<RefusedGrid> {};

TEST_P(RefusedGridExitsOne, ShowingTheEffectsAnswer) {
  const std::string path = new_folder("fxhost_cli") + "/stored.grid";
  write_bytes(path, GetParam().bytes);
  const FxhostRun run = run_fxhost({"grid", kEffect, "--read", path});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, GetParam().answer);
  EXPECT_EQ(run.err,
            "fxhost: " + path + ": the effect refused the stored grid" + GetParam().reason + "\n");
}

// "QRVN", version 1, then a cell count of 9 for 3 columns and 2 rows.
const std::string kWrongCellCount("QRVN\1\0\0\0\11\0\0\0\3\0\0\0\2\0\0\0", 20);
// The header of the default grid (9 cells) and a third of its cells: a
// stored grid cut short.
const std::string kHalfAGrid =
    std::string("QRVN\1\0\0\0\11\0\0\0\2\0\0\0\2\0\0\0", 20) + std::string(213, '\0');

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedGridExitsOne,
    ::testing::Values(
        // Empty is a buffer of no bytes, too short for a header; no buffer
        // at all would be another answer.
        RefusedGrid{"empty", "", "result: 512\n", " (result 512, internal structure damaged)"},
        RefusedGrid{"not_a_grid", std::string(100, '\x7f'), "result: 512\n",
                    " (result 512, internal structure damaged)"},
        RefusedGrid{"wrong_cell_count", kWrongCellCount,
                    "result: 0\nmessage: Invalid parameter file.\n", ": Invalid parameter file."},
        RefusedGrid{"half_a_grid", kHalfAGrid, "result: 0\nmessage: Invalid parameter file.\n",
                    ": Invalid parameter file."},
        RefusedGrid{"first_version", std::string(37064, '\0'),
                    "result: 0\nmessage: Quenbridge Ondrafel:\\n\\nVersion 1.0 grid not "
                    "supported.\\n\\nUsing default grid.\n",
                    ": Quenbridge Ondrafel:\\n\\nVersion 1.0 grid not supported.\\n\\nUsing "
                    "default grid."}),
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

namespace {

// A scene written by the test beside its own folder, with a keyed layer
// property and a keyed parameter ("Tangent Tension", disk id 1226).
std::string write_keyed_scene(const std::string& folder) {
  const std::string path = folder + "/keyed.scene.json";
  write_bytes(path, R"({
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

TEST(FxhostScene, CheckShowsTheCompositionTheLayersAndTheParameterCount) {
  const FxhostRun run = run_fxhost({"scene", kEffect, kExample, "--check"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(mentions(run.out,
                       "composition: Lit photo, 1920 x 1080, pixel aspect 1, 25 fps, 50 "
                       "frames, 8 bits\n"))
      << run.out;
  EXPECT_TRUE(mentions(run.out, "  2 Key: light, spot\n")) << run.out;
  EXPECT_TRUE(mentions(run.out, "  4 Photo: footage, 64 x 36, the effect's layer\n")) << run.out;
  EXPECT_TRUE(mentions(run.out, "effect: Tolvek Ondrafel Pro, 214 parameters\n")) << run.out;
  EXPECT_TRUE(mentions(run.out, "hidden parameters: none\n")) << run.out;
}

TEST(FxhostScene, ABadSceneExitsOneNamingTheFieldAndLeavesNoFile) {
  const std::string folder = new_folder("fxhost_cli");
  const std::string scene = folder + "/bad.scene.json";
  std::ifstream example(kExample);
  std::string text((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
  text.replace(text.find("\"intensity\": 100"), 16, "\"intensity\": \"full\"");
  write_bytes(scene, text);
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{"--check"}, {"--save", folder + "/out.json"}}) {
    std::vector<std::string> args{"scene", kEffect, scene};
    args.insert(args.end(), mode.begin(), mode.end());
    const FxhostRun run = run_fxhost(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "fxhost: " + scene + ": layers[1].intensity: expected a number\n");
  }
  EXPECT_EQ(entries(folder), std::vector<std::string>{"bad.scene.json"});
}

TEST(FxhostScene, AChangeAtAFrameOfAKeyedParameterAddsAKeyframeAndKeepsTheOthers) {
  const std::string folder = new_folder("fxhost_cli");
  const std::string saved = folder + "/saved.scene.json";
  const FxhostRun run = run_fxhost({"scene", kEffect, write_keyed_scene(folder), "--frame", "10",
                                    "--set", "1226=5", "--set", "Rows=4", "--save", saved});
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream file(saved);
  const nlohmann::json scene = nlohmann::json::parse(file);
  EXPECT_EQ(scene.at("params").at("1226"), nlohmann::json::parse(R"({"keys": [
      {"frame": 0, "value": -10.0}, {"frame": 10, "value": 5.0}, {"frame": 20, "value": 30.0}]})"));
  EXPECT_EQ(scene.at("params").at("3"), 4.0);
  EXPECT_EQ(scene.at("layers").at(0).at("intensity"), nlohmann::json::parse(R"({"keys": [
      {"frame": 0, "value": 20.0}, {"frame": 29, "value": 80.0}]})"));
  // The saved scene loads again.
  EXPECT_EQ(run_fxhost({"scene", kEffect, saved, "--check"}).status, 0);
}

struct RefusedChange {
  std::string name;
  std::string change;
  std::string error;
};

class RefusedChangeExitsOne : public ::testing::TestWithParam<RefusedChange> {};

TEST_P(RefusedChangeExitsOne, NamingTheChange) {
  const std::string folder = new_folder("fxhost_cli");
  const FxhostRun run = run_fxhost({"scene", kEffect, write_keyed_scene(folder), "--set",
                                    GetParam().change, "--save", folder + "/out.json"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "fxhost: " + GetParam().error + "\n");
  EXPECT_EQ(entries(folder), std::vector<std::string>{"keyed.scene.json"});
}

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
        RefusedChange{"the_grid", "4=0", "--set 4: this parameter holds no value a user sets"}),
    CaseName());

}  // namespace

namespace {

// "Rows" 2 to 3 through the loaded effect: the host sends the change (13)
// and the interface update (14); the effect rewrites the points' parameters,
// which the saved scene keeps, enables the new row's controls and, with
// --verbose only, prints its refit line.
TEST(FxhostScene, ANewRowCountRewritesThePointsAndEnablesTheirControls) {
  const std::string folder = new_folder("fxhost_cli");
  const std::string saved = folder + "/rows.scene.json";
  const std::string scene = write_keyed_scene(folder);
  const FxhostRun verbose =
      run_fxhost({"--verbose", "scene", kEffect, scene, "--set", "Rows=3", "--save", saved});
  ASSERT_EQ(verbose.status, 0) << verbose.err;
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
  EXPECT_DOUBLE_EQ(std::abs(params.at("119").get<double>()), 160.0);
  const FxhostRun check = run_fxhost({"scene", kEffect, saved, "--check"});
  ASSERT_EQ(check.status, 0) << check.err;
  const std::string disabled = check.out.substr(check.out.find("disabled controls:"));
  EXPECT_FALSE(mentions(disabled, "\n  95 ")) << disabled;
  EXPECT_TRUE(mentions(disabled, "\n  112 ")) << disabled;
}

}  // namespace

namespace {

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// An output named by a symbolic link is written where the link points; the
// link stays.
TEST(FxhostOutput, ALinkIsFollowedToTheFileItNames) {
  const std::string folder = new_folder("fxhost_cli");
  write_bytes(folder + "/real.grid", "old");
  ASSERT_EQ(symlink("real.grid", (folder + "/link.grid").c_str()), 0);
  ASSERT_EQ(symlink("made.grid", (folder + "/dangling.grid").c_str()), 0);
  for (const char* name : {"/link.grid", "/dangling.grid"}) {
    const FxhostRun run = run_fxhost({"grid", kEffect, "--write", folder + name});
    EXPECT_EQ(run.status, 0) << run.err;
  }
  struct stat status;
  ASSERT_EQ(lstat((folder + "/link.grid").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(read_file(folder + "/real.grid").size(), 663u);
  EXPECT_EQ(read_file(folder + "/made.grid").size(), 663u);
  EXPECT_EQ(entries(folder),
            (std::vector<std::string>{"dangling.grid", "link.grid", "made.grid", "real.grid"}));
}

// A file without write permission is not replaced unless --force asks for it.
TEST(FxhostOutput, AReadOnlyFileIsReplacedOnlyWithForce) {
  const std::string folder = new_folder("fxhost_cli");
  const std::string grid = folder + "/kept.grid";
  write_bytes(grid, "old");
  ASSERT_EQ(chmod(grid.c_str(), 0444), 0);
  const FxhostRun refused = run_fxhost({"grid", kEffect, "--write", grid});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "fxhost: " + grid + ": read-only; --force replaces it\n");
  EXPECT_EQ(read_file(grid), "old");
  const FxhostRun forced = run_fxhost({"grid", kEffect, "--write", grid, "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(read_file(grid).size(), 663u);
  EXPECT_EQ(entries(folder), std::vector<std::string>{"kept.grid"});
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

// A scene of the rendering stand-in whose layer, field or parameter names
// hold terminal control sequences: fxhost prints them escaped, so that no
// byte of them reaches the terminal.
struct ControlText {
  std::string name;
  std::string layer_name;
  std::string extra_field;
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
  if (!c.extra_field.empty()) document["composition"][c.extra_field] = 1;
  write_bytes(scene, document.dump());
  std::vector<std::string> args{"scene", TEST_PLUGIN_RENDER, scene};
  args.insert(args.end(), c.mode.begin(), c.mode.end());
  const FxhostRun run = run_fxhost(args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_TRUE(mentions(run.out + run.err, c.shown)) << run.out << run.err;
  for (const std::string* text : {&run.out, &run.err})
    for (char byte : *text)
      EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20)
          << "control byte " << int(byte) << " in " << *text;
}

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

// Out of memory is said in words, where it happened. AddressSanitizer ends
// a process whose allocation fails instead of throwing, so only a build
// without it runs fxhost out of memory; its words are checked in host_test
// as well.
#if !defined(__SANITIZE_ADDRESS__)
TEST(FxhostMemory, RunningOutIsSaidInWords) {
  // The header of a 10000 x 10000 picture, the largest the host takes: its
  // pixels are made before any is decoded, so the file needs no more.
  const std::string scene = scene_of_image("vast.png", [](const std::string& folder) {
    write_bytes(folder + "/vast.png", png_header_only(10000, 10000));
  });
  FxhostLimits limits;
  limits.max_memory_bytes = 1024l << 20;
  const FxhostRun run = run_fxhost({"scene", TEST_PLUGIN_RENDER, scene, "--check"}, limits);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "fxhost: " + scene + ": layers[0].image: cannot read \"vast.png\": out of memory\n");
}
#endif

}  // namespace
