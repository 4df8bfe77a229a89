// fxhost overlay and fxhost drag as a user runs them, on the window tests'
// stand-in effect and on both deliverables' grid editors: the picture of the
// composition window, the scene a gesture leaves, and the command line's
// answers.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fxhost_process.h"
#include "support/named_case.h"
#include "temp_folder.h"
#include "window_files.h"

namespace {

const std::string kStandIn = WINDOW_PLUGIN;
const std::string kEffect = ONDRAFEL_PLUGIN;

// A blue 32 x 24 solid centred at (32, 24) of a 64 x 48 composition: the
// stand-in's mark at (20, 10) of the layer shows at window (72, 44) when
// zoomed 2.
std::string write_scene(const std::string& folder) {
  const std::string path = folder + "/plate.scene.json";
  std::ofstream(path) << R"({
    "format": "fxhost-scene", "version": 1, "effect": "Window Stand-in",
    "composition": {"width": 64, "height": 48, "fps": 25, "frames": 10, "depth": 8},
    "layers": [{"name": "Plate", "kind": "solid", "width": 32, "height": 24,
                "color": [0, 0, 1], "position": [32, 24, 0]}],
    "effect_layer": "Plate"
  })";
  return path;
}

TEST(FxhostOverlay, DrawsTheEffectsOverlayOverItsLayerAsTheWindowShowsThem) {
  const std::string folder = new_folder("fxhost_window");
  const std::string png = folder + "/window.png";
  const FxhostRun run =
      run_fxhost({"overlay", kStandIn, write_scene(folder), "--zoom", "2", "-o", png});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "drew the composition window (128 x 96) to " + png + "\n");
  const Picture picture = read_png(png);
  ASSERT_EQ(picture.width, 128);
  ASSERT_EQ(picture.height, 96);
  constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kNothing = 0;
  EXPECT_EQ(picture.at(72, 44), kRed);
  EXPECT_EQ(picture.at(70, 42), kRed);
  EXPECT_EQ(picture.at(69, 44), kBlue);
  // The layer covers window pixels 32 to 95 across and 24 to 71 down.
  EXPECT_EQ(picture.at(32, 24), kBlue);
  EXPECT_EQ(picture.at(95, 71), kBlue);
  EXPECT_EQ(picture.at(31, 24), kNothing);
  EXPECT_EQ(picture.at(96, 71), kNothing);
  EXPECT_EQ(picture.at(32, 72), kNothing);
}

TEST(FxhostDrag, MovesWhatTheClickGrabbedAndSavesTheScene) {
  const std::string folder = new_folder("fxhost_window");
  const std::string saved = folder + "/dragged.scene.json";
  const FxhostRun run =
      run_fxhost({"drag", kStandIn, write_scene(folder), "--from", "72,44", "--to", "80,50",
                  "--steps", "3", "--shift", "--zoom", "2", "-o", saved});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "the effect took the click at 72,44; 3 drag events\nsaved the scene to " +
                         saved + "\n");
  std::ifstream file(saved);
  const nlohmann::json scene = nlohmann::json::parse(file);
  // (8, 6) window pixels at zoom 2.
  EXPECT_EQ(scene.at("params").at("1"), nlohmann::json::parse("[24.0, 13.0]"));
  EXPECT_EQ(scene.at("layers").at(0).at("name"), "Plate");
}

TEST(FxhostDrag, AClickOnNothingSavesTheSceneAsItWas) {
  const std::string folder = new_folder("fxhost_window");
  const std::string saved = folder + "/same.scene.json";
  const FxhostRun run = run_fxhost(
      {"drag", kStandIn, write_scene(folder), "--from", "5,5", "--to", "80,50", "-o", saved});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(mentions(run.out, "the effect did not take the click at 5,5; nothing was dragged\n"))
      << run.out;
  std::ifstream file(saved);
  EXPECT_FALSE(nlohmann::json::parse(file).contains("params"));
}

// A write that fails (here past the largest file the process may write)
// leaves neither the file nor any part of it, from either command.
struct Written {
  std::string name;
  std::vector<std::string> args;  // the scene and the output follow
  std::string out;
};

class WindowFailedWrite : public ::testing::TestWithParam<Written> {};

TEST_P(WindowFailedWrite, LeavesNoFile) {
  const Written& c = GetParam();
  const std::string folder = new_folder("fxhost_window");
  std::vector<std::string> args = c.args;
  const std::string out = folder + "/" + c.out;
  args.insert(args.begin() + 2, write_scene(folder));
  args.insert(args.end(), {"-o", out});
  const FxhostRun run = run_fxhost(args, {100});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "fxhost: " + out + ": file too large\n");
  EXPECT_EQ(entries(folder), std::vector<std::string>{"plate.scene.json"});
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowFailedWrite,
                         ::testing::Values(Written{"overlay", {"overlay", kStandIn}, "window.png"},
                                           Written{"drag",
                                                   {"drag", kStandIn, "--from", "72,44", "--to",
                                                    "80,50"},
                                                   "dragged.scene.json"}),
                         CaseName());

// The README's example: the photograph scaled 1000 % by the effect, tied to
// its layer, which moves from x = 960 at frame 0 to 1160 at frame 49. At
// frame 3 the sheet's 640 x 360 stand centred on (972.2, 540), in the window
// zoomed a quarter from (163.1, 90) to (323.1, 180); its grid (in the
// default yellow) runs along its edges.
TEST(FxhostOverlay, TheExampleScenesGridLiesOnItsSheet) {
  const std::string png = new_folder("fxhost_window") + "/lit.png";
  const FxhostRun run =
      run_fxhost({"overlay", kEffect, std::string(EXAMPLES) + "/lit_photo.scene.json", "--zoom",
                  "0.25", "--frame", "3", "-o", png});
  ASSERT_EQ(run.status, 0) << run.err;
  const Picture picture = read_png(png);
  ASSERT_EQ(picture.width, 480);
  ASSERT_EQ(picture.height, 270);
  const auto yellow_near = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (picture.at(x + dx, y + dy) == 0xFFFFFF00) return true;
    return false;
  };
  EXPECT_TRUE(yellow_near(163, 110)) << "left edge";
  EXPECT_TRUE(yellow_near(323, 110)) << "right edge";
  EXPECT_TRUE(yellow_near(200, 90)) << "top edge";
  EXPECT_TRUE(yellow_near(200, 180)) << "bottom edge";
  EXPECT_EQ(picture.at(200, 100) >> 24, 0xFFu) << "the sheet inside";
  EXPECT_EQ(picture.at(200, 80), 0u) << "nothing outside";
}

// The deliverables under the composition window. The effect's layer is a
// grey solid the size of the composition, so with "Tie to layer" on grid
// units map straight onto the window: the default 3 x 3 points span -1 to 1,
// the composition's width and height, a layer pixel per composition pixel.
// The coarsest tessellation and no antialiasing keep the renders under each
// window quick.
struct Deliverable {
  std::string name;
  std::string plugin;
};

constexpr int kCompWidth = 160, kCompHeight = 120;
// Cairo's words for the colours the scene gives "Grid Color", "Control
// Color" and "Tangent Color".
constexpr std::uint32_t kGridYellow = 0xFFFFFF00, kControlBlue = 0xFF0000FF,
                        kTangentGreen = 0xFF00FF00;

std::string write_grid_scene(const std::string& folder, const std::string& effect,
                             bool grid_and_controls) {
  const std::string path = folder + "/grid.scene.json";
  std::ofstream(path) << nlohmann::json{
      {"format", "fxhost-scene"},
      {"version", 1},
      {"effect", effect},
      {"composition",
       {{"width", kCompWidth}, {"height", kCompHeight}, {"fps", 25}, {"frames", 5}, {"depth", 8}}},
      {"layers",
       {{{"name", "Plate"},
         {"kind", "solid"},
         {"width", kCompWidth},
         {"height", kCompHeight},
         {"color", {0.5, 0.5, 0.5}},
         {"position", {kCompWidth / 2, kCompHeight / 2, 0}}}}},
      {"effect_layer", "Plate"},
      {"params",
       {{"Grid and Controls", grid_and_controls},
        {"Tie to layer", true},
        {"Adaptive", false},
        {"Subdivisions", 32},
        {"Antialiasing", 1},
        {"Grid Color", {255, 255, 0, 255}},
        {"Control Color", {0, 0, 255, 255}},
        {"Tangent Color", {0, 255, 0, 255}}}}};
  return path;
}

std::string effect_name(const Deliverable& d) {
  return d.name == "Kalivrant" ? "Tolvek Kalivrant" : "Tolvek Ondrafel Pro";
}

// Composition pixels of the window at zoom 1 (a layer pixel each).
struct Pixel {
  int x, y;
};

std::string at(Pixel p, int zoom = 1) {
  return std::to_string(p.x * zoom) + "," + std::to_string(p.y * zoom);
}

class GridEditor : public ::testing::TestWithParam<Deliverable> {
 protected:
  void SetUp() override { folder_ = new_folder("fxhost_window"); }

  std::string scene(bool grid_and_controls) {
    return write_grid_scene(folder_, effect_name(GetParam()), grid_and_controls);
  }
  FxhostRun fxhost(std::vector<std::string> args) {
    args.insert(args.begin() + 1, GetParam().plugin);
    return run_fxhost(args);
  }
  Picture picture(const std::vector<std::string>& args, const std::string& png) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"-o", folder_ + "/" + png});
    const FxhostRun run = fxhost(all);
    EXPECT_EQ(run.status, 0) << run.err;
    return read_png(folder_ + "/" + png);
  }
  // One gesture on `from_scene`, the scene it leaves saved as `name`.
  std::string drag(const std::string& from_scene, const std::string& name,
                   std::vector<std::string> args) {
    const std::string saved = folder_ + "/" + name + ".scene.json";
    args.insert(args.begin(), {"drag", from_scene});
    args.insert(args.end(), {"-o", saved});
    const FxhostRun run = fxhost(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(mentions(run.out, "the effect took the click")) << run.out;
    return saved;
  }
  // The grid value a saved scene holds, as the effect reads it.
  GridPoints grid_of(const std::string& saved) {
    const std::string bytes = folder_ + "/grid.bin";
    const std::string hex = read_json(saved).at("grid");
    std::ofstream file(bytes, std::ios::binary);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      file.put(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    file.close();
    const FxhostRun run = fxhost({"grid", "--read", bytes});
    EXPECT_EQ(run.status, 0) << run.err;
    return parse_grid(run.out);
  }

  std::string folder_;
};

TEST_P(GridEditor, WithGridAndControlsOffTheWindowIsTheRenderedFrame) {
  const std::string off = scene(false);
  const Picture frame = picture({"render", off}, "frame.png");
  const Picture window = picture({"overlay", off}, "window.png");
  ASSERT_EQ(window.width, frame.width);
  ASSERT_EQ(window.height, frame.height);
  EXPECT_EQ(window.argb, frame.argb);
}

// The x and y parameters of the point in `row`, `column` are stored under
// the disk ids 68 + 17 row + 3 column and the one after it, in layer pixels.
std::pair<double, double> point_params(const nlohmann::json& saved, int row, int column) {
  const nlohmann::json& params = saved.at("params");
  const int x = 68 + 17 * row + 3 * column;
  return {params.at(std::to_string(x)), params.at(std::to_string(x + 1))};
}

// The drag is the same in composition pixels at either zoom; the mouse lands
// on whole window pixels and the editor maps it back through the host, so the
// point moves by it to within a hundredth of a pixel.
TEST_P(GridEditor, DraggingACornerMovesItByTheDragDistanceAtEitherZoom) {
  constexpr double kTolerance = 0.01;
  const std::string on = scene(true);
  for (const int zoom : {1, 2}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    const std::string saved = drag(on, "zoom" + std::to_string(zoom),
                                   {"--from", at({0, 0}, zoom), "--to", at({20, 16}, zoom),
                                    "--steps", "3", "--zoom", std::to_string(zoom)});
    const auto [x, y] = point_params(read_json(saved), 0, 0);
    EXPECT_NEAR(x, -kCompWidth / 2 + 20, kTolerance);
    EXPECT_NEAR(y, -kCompHeight / 2 + 16, kTolerance);
    const auto grid = grid_of(saved);
    EXPECT_NEAR(grid.at({0, 0}).x, -1 + 20.0 / (kCompWidth / 2), kTolerance / kCompWidth);
    EXPECT_NEAR(grid.at({0, 0}).y, -1 + 16.0 / (kCompHeight / 2), kTolerance / kCompHeight);
    EXPECT_TRUE(grid.at({0, 0}).selected);
    // The rest stays where it was.
    EXPECT_EQ(grid.at({1, 1}).x, 0.0);
    EXPECT_EQ(grid.at({2, 2}).x, 1.0);
    EXPECT_EQ(grid.at({2, 2}).y, 1.0);
  }
}

// Grid lines where the projection puts them (x = 80 lands on column 79, as a
// one-pixel pen on a whole coordinate does; y = 60 on row 59); point boxes
// only for the selected cell: the centre point's filled square and outline in
// "Control Color", its tangents' squares in "Tangent Color"; the frame
// between the lines.
TEST_P(GridEditor, TheOverlayShowsTheGridAndTheSelectedPointsBoxesOverTheFrame) {
  const std::string on = scene(true);
  const Picture frame = picture({"render", on}, "frame.png");
  const Picture plain = picture({"overlay", on}, "plain.png");
  const std::string selected =
      drag(on, "selected", {"--from", "60,45", "--to", "100,75", "--ctrl"});
  const Picture boxes = picture({"overlay", selected}, "boxes.png");
  ASSERT_EQ(plain.width, kCompWidth);
  ASSERT_EQ(boxes.width, kCompWidth);
  for (const Picture* window : {&plain, &boxes}) {
    EXPECT_EQ(window->at(79, 30), kGridYellow);
    EXPECT_EQ(window->at(40, 59), kGridYellow);
    EXPECT_EQ(window->at(40, 30), frame.at(40, 30));
    EXPECT_EQ(window->at(2, 2), frame.at(2, 2));  // the corner, not selected
  }
  EXPECT_EQ(plain.at(82, 62), frame.at(82, 62));
  EXPECT_EQ(boxes.at(82, 62), kControlBlue);
  EXPECT_EQ(boxes.at(74, 62), kControlBlue);
  EXPECT_EQ(boxes.at(108, 62), kTangentGreen);
  EXPECT_EQ(boxes.at(82, 38), kTangentGreen);
}

// Gestures one after another, each on the scene the one before saved, and
// the position handles the grid value holds selected after each. Shift adds;
// Alt takes the clicked point out of the selection without dragging it. A
// marquee starts well away from every point: a click within 12 pixels of one
// grabs it instead. The centre point is clicked beside the transform handle
// over it, which takes the clicks on its own 18-px box.
struct SelectionStep {
  std::string what;
  std::vector<std::string> gesture;
  std::set<std::pair<int, int>> selected;  // (row, column)
};

TEST_P(GridEditor, SelectionFollowsMarqueesAndClicksWithTheirKeys) {
  const std::vector<SelectionStep> steps{
      {"a marquee round the centre", {"--from", "60,45", "--to", "100,75", "--ctrl"}, {{1, 1}}},
      {"Shift and a click on the top-left corner",
       {"--from", "0,0", "--to", "0,0", "--shift"},
       {{0, 0}, {1, 1}}},
      {"Alt and a click on the centre", {"--from", "90,60", "--to", "90,60", "--alt"}, {{0, 0}}},
      {"Shift and a marquee round the bottom-right corner",
       {"--from", "130,95", "--to", "170,130", "--ctrl", "--shift"},
       {{0, 0}, {2, 2}}},
      {"a marquee round the centre again",
       {"--from", "100,75", "--to", "60,45", "--ctrl"},
       {{1, 1}}},
  };
  std::string scene_now = scene(true);
  int n = 0;
  for (const SelectionStep& step : steps) {
    SCOPED_TRACE(step.what);
    scene_now = drag(scene_now, "step" + std::to_string(++n), step.gesture);
    std::set<std::pair<int, int>> selected;
    for (const auto& [cell, point] : grid_of(scene_now))
      if (point.selected) selected.insert(cell);
    EXPECT_EQ(selected, step.selected);
  }
  // Clicks without a move moved nothing.
  const auto grid = grid_of(scene_now);
  EXPECT_EQ(grid.at({0, 0}).x, -1.0);
  EXPECT_EQ(grid.at({1, 1}).y, 0.0);
}

// A drag far past the edge of a small window asks for a point beyond what
// its parameter holds; the host keeps the parameter at the end of its range,
// and the scene it saves loads again.
TEST_P(GridEditor, ADragPastTheParametersRangeSavesASceneThatLoadsAgain) {
  const std::string saved =
      drag(scene(true), "far", {"--zoom", "0.05", "--from", "0,0", "--to", "300,200"});
  const auto [x, y] = point_params(read_json(saved), 0, 0);
  EXPECT_EQ(x, 5000.0);
  EXPECT_NEAR(y, -kCompHeight / 2 + 200 / 0.05, 0.01);
  const FxhostRun check = fxhost({"scene", saved, "--check"});
  EXPECT_EQ(check.status, 0) << check.err;
  const FxhostRun again = fxhost({"scene", saved, "--save", folder_ + "/again.scene.json"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(read_json(folder_ + "/again.scene.json"), read_json(saved));
}

INSTANTIATE_TEST_SUITE_P(Deliverables, GridEditor,
                         ::testing::Values(Deliverable{"OndrafelPro", ONDRAFEL_PLUGIN},
                                           Deliverable{"Kalivrant", KALIVRANT_PLUGIN}),
                         CaseName());

struct Arguments {
  std::string name;
  std::vector<std::string> args;
};

class WindowHelp : public ::testing::TestWithParam<Arguments> {};

TEST_P(WindowHelp, ExitsZeroWithTheUsage) {
  const FxhostRun run = run_fxhost(GetParam().args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(mentions(run.out, "Usage:")) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowHelp,
                         ::testing::Values(Arguments{"overlay", {"overlay", "--help"}},
                                           Arguments{"drag", {"drag", "-h"}}),
                         CaseName());

class WindowMisuse : public ::testing::TestWithParam<Arguments> {};

TEST_P(WindowMisuse, ExitsTwoWithTheReasonAndTheUsage) {
  const FxhostRun run = run_fxhost(GetParam().args);
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(mentions(run.err, "fxhost: ")) << run.err;
  EXPECT_TRUE(mentions(run.err, "Usage:")) << run.err;
  EXPECT_EQ(run.out, "");
}

const std::vector<std::string> kDrag{"drag", "x.so", "s.json", "--from", "1,2", "--to", "3,4"};

std::vector<std::string> drag_with(std::vector<std::string> more) {
  std::vector<std::string> args = kDrag;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowMisuse,
    ::testing::Values(
        Arguments{"overlay_without_output", {"overlay", "x.so", "s.json"}},
        Arguments{"overlay_zoom_zero", {"overlay", "x.so", "s.json", "--zoom", "0", "-o", "o.png"}},
        Arguments{"overlay_zoom_not_a_number",
                  {"overlay", "x.so", "s.json", "--zoom", "near", "-o", "o.png"}},
        Arguments{"overlay_to_a_tiff", {"overlay", "x.so", "s.json", "-o", "o.tif"}},
        Arguments{"drag_without_output", kDrag},
        Arguments{"drag_without_from", {"drag", "x.so", "s.json", "--to", "3,4", "-o", "o.json"}},
        Arguments{"drag_point_of_one_number",
                  {"drag", "x.so", "s.json", "--from", "1", "--to", "3,4", "-o", "o.json"}},
        Arguments{"drag_point_of_fractions", drag_with({"--from", "1.5,2", "-o", "o.json"})},
        Arguments{"drag_no_steps", drag_with({"--steps", "0", "-o", "o.json"})},
        Arguments{"drag_unknown_key", drag_with({"--cmd", "-o", "o.json"})}),
    CaseName());

// What is wrong with the command line is said on its first line: a
// gesture that goes neither --from --to nor along --path, a zoom that shows
// nothing or more than a window holds at any composition's size (told in
// plain numbers).
struct FirstLine {
  std::string name;
  std::vector<std::string> args;
  std::string first_line;
};

class WindowMisuseLine : public ::testing::TestWithParam<FirstLine> {};

TEST_P(WindowMisuseLine, ExitsTwoNamingWhatIsWrongOnTheFirstLine) {
  const FxhostRun run = run_fxhost(GetParam().args);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "fxhost: " + GetParam().first_line);
  EXPECT_EQ(run.out, "");
}

// A drag to o.json going `way`.
std::vector<std::string> drag_way(std::vector<std::string> way) {
  std::vector<std::string> args{"drag", "x.so", "s.json", "-o", "o.json"};
  args.insert(args.end(), way.begin(), way.end());
  return args;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowMisuseLine,
    ::testing::Values(
        FirstLine{"no_way", drag_way({}), "Exactly 1 option from [--from,--path] is required"},
        FirstLine{"path_of_one_point", drag_way({"--path", "1,2"}),
                  "--path: At least 2 required but received 1"},
        FirstLine{"path_with_a_point_of_three_numbers", drag_way({"--path", "1,2", "3,4,5"}),
                  "--path: expected x,y in whole window pixels, not 3,4,5"},
        FirstLine{"path_with_half_a_point", drag_way({"--path", "1,2", "3", "4,5"}),
                  "--path: expected x,y in whole window pixels, not 3"},
        FirstLine{"path_and_a_line",
                  drag_way({"--path", "1,2", "3,4", "--from", "5,6", "--to", "7,8"}),
                  "--to excludes --path"},
        FirstLine{"path_in_steps", drag_way({"--path", "1,2", "3,4", "--steps", "3"}),
                  "--steps excludes --path"},
        FirstLine{"zoom_zero",
                  {"overlay", "x.so", "s.json", "--zoom", "0", "-o", "o.png"},
                  "--zoom: expected a number above 0 and at most 32767, not 0"},
        FirstLine{"zoom_below_zero",
                  {"overlay", "x.so", "s.json", "--zoom=-1", "-o", "o.png"},
                  "--zoom: expected a number above 0 and at most 32767, not -1"},
        FirstLine{"zoom_infinite", drag_way({"--from", "1,2", "--to", "3,4", "--zoom", "inf"}),
                  "--zoom: expected a number above 0 and at most 32767, not inf"}),
    CaseName());

TEST(FxhostDragHelp, DescribesBothWaysOfTheMouse) {
  const FxhostRun run = run_fxhost({"drag", "--help"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(mentions(run.out, "--from x,y")) << run.out;
  EXPECT_TRUE(mentions(run.out, "--path x,y ...")) << run.out;
}

struct BadFile {
  std::string name;
  std::vector<std::string> args;
  std::string error;
};

class WindowBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(WindowBadFile, ExitsOneWithOneLineNamingIt) {
  const FxhostRun run = run_fxhost(GetParam().args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "fxhost: " + GetParam().error + "\n");
}

const std::string kScene = write_scene(new_folder("fxhost_window"));

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowBadFile,
    ::testing::Values(
        BadFile{"missing_plugin",
                {"overlay", "/nonexistent/p.so", kScene, "-o", "o.png"},
                "/nonexistent/p.so: cannot load library: no such file or directory"},
        BadFile{"missing_scene",
                {"drag", kStandIn, "/nonexistent/s.json", "--from", "1,1", "--to", "2,2", "-o",
                 "o.json"},
                "/nonexistent/s.json: no such file or directory"},
        BadFile{
            "scene_of_another_effect",
            {"overlay", kStandIn, std::string(EXAMPLES) + "/lit_photo.scene.json", "-o", "o.png"},
            std::string(EXAMPLES) +
                "/lit_photo.scene.json: effect: a scene of \"Tolvek Ondrafel Pro\", not of "
                "\"Window Stand-in\""},
        BadFile{"window_too_large",
                {"overlay", kStandIn, kScene, "--zoom", "1000", "-o", "o.png"},
                "a zoom of 1000 makes a window of 64000 x 48000 pixels; a window holds at most "
                "32767 a side"},
        BadFile{"frame_past_the_end",
                {"overlay", kStandIn, kScene, "--frame", "10", "-o", "o.png"},
                "frame 10 is not in the composition (0 to 9)"},
        BadFile{"output_in_no_folder",
                {"drag", kStandIn, kScene, "--from", "72,44", "--to", "80,50", "-o",
                 "/nonexistent/o.json"},
                "/nonexistent/o.json: no such file or directory"},
        // Before the scene is read, let alone the frame rendered.
        BadFile{"output_checked_before_the_scene_loads",
                {"overlay", kStandIn, "/nonexistent/s.json", "-o", "/nonexistent/o.png"},
                "/nonexistent/o.png: no such file or directory"},
        BadFile{"drag_output_checked_before_the_scene_loads",
                {"drag", kStandIn, "/nonexistent/s.json", "--from", "72,44", "--to", "80,50", "-o",
                 "/nonexistent/o.json"},
                "/nonexistent/o.json: no such file or directory"},
        // A file named '' is no file: the line names the option given it.
        BadFile{"empty_plugin_name",
                {"overlay", "", kScene, "-o", "/nonexistent/o.png"},
                "PLUGIN: an empty file name"},
        BadFile{
            "empty_scene_name",
            {"drag", kStandIn, "", "--from", "72,44", "--to", "80,50", "-o", "/nonexistent/o.json"},
            "SCENE: an empty file name"},
        BadFile{"empty_overlay_output",
                {"overlay", kStandIn, kScene, "-o", ""},
                "-o: an empty file name"},
        BadFile{"empty_drag_output",
                {"drag", kStandIn, kScene, "--from", "72,44", "--to", "80,50", "-o", ""},
                "-o: an empty file name"}),
    CaseName());

}  // namespace
