// The first deliverable's grid editor through fxhost overlay and fxhost drag
// on layers of any size and placement: the overlay over the rendered sheet,
// the transform handle where the sheet's anchor lies, drags that move what
// they grab by the distance the mouse went in the composition, and the rules
// by which points are drawn, grabbed and selected. A solid smaller than the
// composition, the coarsest tessellation and no antialiasing keep each
// render cheap. Without a displacement layer the sheet rises by its own
// alpha times "Displace Height" towards the camera, which the control grid
// does not; the scenes set no height so that grid and sheet coincide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fxhost_process.h"
#include "temp_folder.h"
#include "window_files.h"

namespace {

using nlohmann::json;

const std::string kEffect = ONDRAFEL_PLUGIN;

constexpr int kCompWidth = 160, kCompHeight = 120;
// Cairo's words for the colours the scenes give "Grid Color", "Control
// Color", "Tangent Color" and "Anchor Color".
constexpr std::uint32_t kGridYellow = 0xFFFFFF00, kControlBlue = 0xFF0000FF,
                        kTangentGreen = 0xFF00FF00, kAnchorRed = 0xFFFF0000;

// Disk ids of the parameters the gestures change.
const std::string kPositionX = "13", kPositionY = "14", kAnchorX = "21", kAnchorY = "22";
// The x, y and z of the control point in `row`, `column`, in layer pixels.
std::string point_param(int row, int column, int axis) {
  return std::to_string(68 + 17 * row + 3 * column + axis);
}

// A grey solid of `width` x `height` with the transform fields in `more`.
json plate(int width, int height, const json& more = json::object()) {
  json layer{{"name", "Plate"},
             {"kind", "solid"},
             {"width", width},
             {"height", height},
             {"color", {0.5, 0.5, 0.5}}};
  layer.update(more);
  return layer;
}

// The 80 x 60 solid most cases use, its centre at (100, 70): grid point
// (gx, gy) at composition pixel (100 + 40 gx, 70 + 30 gy).
json small_plate() { return plate(80, 60, {{"position", {100, 70, 0}}}); }

struct Pixel {
  int x, y;
};

std::string at(Pixel p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

bool opaque(std::uint32_t argb) { return (argb >> 24) == 0xFF; }

// Some pixel of the 3 x 3 around (x, y) has the colour: where a 1-px line
// along a whole coordinate lands is Cairo's choice.
bool near(const Picture& picture, int x, int y, std::uint32_t colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = x + dx, py = y + dy;
      if (px >= 0 && py >= 0 && px < picture.width && py < picture.height &&
          picture.at(px, py) == colour)
        return true;
    }
  return false;
}

int count(const Picture& picture, std::uint32_t colour) {
  int n = 0;
  for (std::uint32_t word : picture.argb) n += word == colour;
  return n;
}

class EditorOnAnyLayer : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = new_folder("fxhost_editor"); }

  // The scene of `layer` under the effect with `params` over the window
  // tests' own, and `grid` (hexadecimal) when given.
  std::string scene(const json& layer, const json& params = json::object(),
                    const std::string& grid = "") {
    json values{{"Grid and Controls", true},
                {"Adaptive", false},
                {"Subdivisions", 32},
                {"Antialiasing", 1},
                {"Displace Height", 0},
                {"Grid Color", {255, 255, 0, 255}},
                {"Control Color", {0, 0, 255, 255}},
                {"Tangent Color", {0, 255, 0, 255}},
                {"Anchor Color", {255, 0, 0, 255}}};
    if (!params.is_null()) values.update(params);
    json scene{{"format", "fxhost-scene"},
               {"version", 1},
               {"effect", "Tolvek Ondrafel Pro"},
               {"composition",
                {{"width", kCompWidth},
                 {"height", kCompHeight},
                 {"fps", 25},
                 {"frames", 5},
                 {"depth", 8}}},
               {"layers", {layer}},
               {"effect_layer", "Plate"},
               {"params", values}};
    if (!grid.empty()) scene["grid"] = grid;
    const std::string path = folder_ + "/scene" + std::to_string(++scenes_) + ".scene.json";
    std::ofstream(path) << scene;
    return path;
  }
  FxhostRun fxhost(std::vector<std::string> args) {
    args.insert(args.begin() + 1, kEffect);
    return run_fxhost(args);
  }
  Picture overlay(const std::string& scene, int zoom = 1) {
    const std::string png = folder_ + "/window" + std::to_string(++pictures_) + ".png";
    const FxhostRun run = fxhost({"overlay", scene, "--zoom", std::to_string(zoom), "-o", png});
    EXPECT_EQ(run.status, 0) << run.err;
    return read_png(png);
  }
  // One gesture on `scene`; the scene it leaves, and in `out` what fxhost
  // said.
  std::string drag(const std::string& scene, std::vector<std::string> args,
                   std::string* out = nullptr) {
    const std::string saved = folder_ + "/dragged" + std::to_string(++scenes_) + ".scene.json";
    args.insert(args.begin(), {"drag", scene});
    args.insert(args.end(), {"-o", saved});
    const FxhostRun run = fxhost(args);
    EXPECT_EQ(run.status, 0) << run.err;
    if (out) *out = run.out;
    return saved;
  }
  // "fxhost grid --read" of the grid a saved scene holds.
  std::string grid_text(const std::string& saved) {
    const std::string bytes = folder_ + "/grid.bin";
    write_hex(bytes, read_json(saved).at("grid"));
    const FxhostRun run = fxhost({"grid", "--read", bytes});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  }
  std::set<std::pair<int, int>> selected(const std::string& saved) {
    std::set<std::pair<int, int>> cells;
    for (const auto& [cell, point] : parse_grid(grid_text(saved)))
      if (point.selected) cells.insert(cell);
    return cells;
  }
  // The default grid as the effect stores it, bytes `changes` set.
  std::string default_grid_hex(const std::vector<std::pair<std::size_t, int>>& changes) {
    const std::string file = folder_ + "/default.grid";
    EXPECT_EQ(fxhost({"grid", "--write", file}).status, 0);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& [offset, value] : changes) bytes.at(offset) = static_cast<char>(value);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) hex += {kDigits[b >> 4], kDigits[b & 15]};
    return hex;
  }

  std::string folder_;

 private:
  static void write_hex(const std::string& path, const std::string& hex) {
    std::ofstream file(path, std::ios::binary);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      file.put(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }

  int scenes_ = 0, pictures_ = 0;
};

// Where the sheet lies on the window and where its transform handle stands
// there, in composition pixels, worked out by hand from the layer's and the
// effect's transforms. A grid line runs along each of the sheet's edges;
// just inside them the frame shows the sheet, just outside nothing.
struct SheetCase {
  std::string name;
  json layer;
  json params;
  int zoom;
  int left, top, right, bottom;
  Pixel handle;
};

TEST_F(EditorOnAnyLayer, TheOverlayLiesOnTheRenderedSheetAndItsHandleOnTheAnchor) {
  const json off_centre = plate(80, 60, {{"position", {100, 50, 0}}});
  const std::vector<SheetCase> cases{
      // "Tie to layer" takes the layer's place into the 2D transform (and
      // holds its scale at 100 %, so the 150 % here plays no part).
      {"off centre",
       plate(80, 60, {{"position", {100, 50, 0}}, {"scale", {150, 150, 100}}}),
       json::object(),
       1,
       60,
       20,
       140,
       80,
       {100, 50}},
      {"off centre at zoom 2", off_centre, json::object(), 2, 60, 20, 140, 80, {100, 50}},
      // The sheet scaled 150 % about the anchor (20, -10) from its centre,
      // which the position puts at the layer's place.
      {"scaled and anchored by the effect",
       off_centre,
       {{"1157", 150}, {"1158", 150}, {kAnchorX, 20}, {kAnchorY, -10}},
       1,
       10,
       20,
       130,
       110,
       {100, 50}},
      {"turned a quarter by the effect", off_centre, {{"18", 90}}, 1, 70, 10, 130, 90, {100, 50}},
      // Without the tie the effect renders the sheet at the composition's
      // centre and the host scales that frame by half and turns it a
      // quarter about the layer's anchor, which it puts at (85, 60).
      {"scaled and turned by the host",
       plate(80, 60,
             {{"position", {85, 60, 0}}, {"scale", {50, 50, 100}}, {"rotation", {0, 0, 90}}}),
       {{"Tie to layer", false}},
       1,
       75,
       10,
       105,
       50,
       {90, 30}},
  };
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture window = overlay(scene(c.layer, c.params), c.zoom);
    ASSERT_EQ(window.width, kCompWidth * c.zoom);
    const int z = c.zoom;
    const int across = (c.left + (c.right - c.left) / 4) * z;
    const int down = (c.top + (c.bottom - c.top) / 4) * z;
    const struct {
      const char* edge;
      Pixel on, inside, outside;
    } edges[] = {
        {"top", {across, c.top * z}, {across, c.top * z + 3}, {across, c.top * z - 3}},
        {"bottom", {across, c.bottom * z}, {across, c.bottom * z - 4}, {across, c.bottom * z + 3}},
        {"left", {c.left * z, down}, {c.left * z + 3, down}, {c.left * z - 3, down}},
        {"right", {c.right * z, down}, {c.right * z - 4, down}, {c.right * z + 3, down}},
    };
    for (const auto& e : edges) {
      EXPECT_TRUE(near(window, e.on.x, e.on.y, kGridYellow)) << e.edge << " line";
      EXPECT_TRUE(opaque(window.at(e.inside.x, e.inside.y))) << e.edge << ": the sheet inside";
      EXPECT_EQ(window.at(e.outside.x, e.outside.y), 0u) << e.edge << ": nothing outside";
    }
    // The handle's 10-px inner box, its left side.
    EXPECT_EQ(window.at(c.handle.x * z - 5, c.handle.y * z - 3), kAnchorRed) << "handle";
  }
}

// A grid point (gx, gy) shows at window pixel (x0 + sx gx, y0 + sy gy).
struct LinearView {
  double x0, sx, y0, sy;
  Pixel of(double gx, double gy) const {
    return {static_cast<int>(std::lround(x0 + sx * gx)),
            static_cast<int>(std::lround(y0 + sy * gy))};
  }
};

struct ScaledDragCase {
  std::string name;
  json layer;
  json params;
  int zoom;
  LinearView view;
};

// The mouse lands on whole window pixels and the editor maps it back
// through the host to whole layer pixels; the cases put the points where
// both are whole, so the grid moves by the drag to within rounding.
TEST_F(EditorOnAnyLayer, DragsOnAScaledOffCentreSheetMoveByTheDistanceTheMouseWent) {
  constexpr double kTolerance = 1e-4;
  const std::vector<ScaledDragCase> cases{
      // Scaled 150 % about its centre at (100, 50), a grid unit 60 px
      // across and 45 px down, shown at zoom 2.
      {"scaled by the effect",
       plate(80, 60, {{"position", {100, 50, 0}}}),
       {{"1157", 150}, {"1158", 150}},
       2,
       {200, 120, 100, 90}},
      // Without the tie the host scales the effect's frame 150 % about the
      // layer's anchor, which it puts at (80, 61); the frame's corner lies
      // at layer pixel (-20, -16).
      {"scaled by the host",
       plate(80, 60, {{"position", {80, 61, 0}}, {"scale", {150, 150, 100}}}),
       {{"Tie to layer", false}},
       1,
       {110, 60, 82, 45}},
  };
  for (const ScaledDragCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string zoom = std::to_string(c.zoom);
    // The top-left corner, 30 x 15 window px at zoom 1 on a 150 % sheet:
    // 20 x 10 layer px, half a grid unit across and a third down.
    const Pixel corner = c.view.of(-1, -1);
    const Pixel moved{corner.x + 30 * c.zoom, corner.y + 15 * c.zoom};
    const std::string dragged =
        drag(scene(c.layer, c.params), {"--from", at(corner), "--to", at(moved), "--zoom", zoom});
    const std::string after_corner = grid_text(dragged);
    const auto [cx, cy] = handle_of(after_corner, 0, 0, 0);
    EXPECT_NEAR(cx, -0.5, kTolerance);
    EXPECT_NEAR(cy, -1 + 1.0 / 3, kTolerance);
    EXPECT_TRUE(parse_grid(after_corner).at({0, 0}).selected);

    // Its +v tangent, which came along, 12 x 9 window px at zoom 1 further:
    // a fifth of a grid unit each way; the point stays.
    const auto [tx, ty] = handle_of(after_corner, 0, 0, 4);
    const Pixel tangent = c.view.of(tx, ty);
    const Pixel pulled{tangent.x + 12 * c.zoom, tangent.y + 9 * c.zoom};
    const std::string after_tangent =
        grid_text(drag(dragged, {"--from", at(tangent), "--to", at(pulled), "--zoom", zoom}));
    const auto [tx2, ty2] = handle_of(after_tangent, 0, 0, 4);
    EXPECT_NEAR(tx2, tx + 0.2, kTolerance);
    EXPECT_NEAR(ty2, ty + 0.2, kTolerance);
    const auto [cx2, cy2] = handle_of(after_tangent, 0, 0, 0);
    EXPECT_EQ(cx2, cx);
    EXPECT_EQ(cy2, cy);
  }
}

// The top-left point keyed from its place at frame 0 to layer pixel
// (-40, -20) from the centre at frame 4, where the window shows it at
// (40, 40).
TEST_F(EditorOnAnyLayer, AMarqueeSelectsAnAnimatedPointWhereItIsDrawn) {
  const std::string keyed =
      scene(plate(kCompWidth, kCompHeight, {{"position", {80, 60, 0}}}),
            {{point_param(0, 0, 0),
              {{"keys", {{{"frame", 0}, {"value", -80}}, {{"frame", 4}, {"value", -40}}}}}},
             {point_param(0, 0, 1),
              {{"keys", {{{"frame", 0}, {"value", -60}}, {{"frame", 4}, {"value", -20}}}}}}});
  const std::string saved =
      drag(keyed, {"--frame", "4", "--from", "25,25", "--to", "52,52", "--ctrl"});
  EXPECT_EQ(selected(saved), (std::set<std::pair<int, int>>{{0, 0}}));
}

// On the default grid the centre point lies under the transform handle of
// a layer whose anchor is its centre. The handle takes the clicks on what
// it draws (its 18-px box); the point takes them around it.
struct HandleCase {
  std::string name;
  json params;
  Pixel from;
  std::vector<std::pair<std::string, double>> changed;  // disk id, value
};

TEST_F(EditorOnAnyLayer, TheTransformHandleTakesTheClicksOnItsBoxTheCentrePointAroundIt) {
  const json layer = plate(kCompWidth, kCompHeight, {{"position", {80, 60, 0}}});
  const std::vector<HandleCase> cases{
      {"its inner box moves the position", {}, {80, 60}, {{kPositionX, 10}, {kPositionY, 6}}},
      {"its ring moves the anchor", {}, {87, 60}, {{kAnchorX, 10}, {kAnchorY, 6}}},
      {"\"Y only\" moves the position along y alone", {{"8", 3}}, {80, 60}, {{kPositionY, 6}}},
      // The position is the sheet's place in the composition, so it
      // follows the mouse however the sheet is scaled and turned.
      {"scaled and turned by the effect, the position follows the mouse",
       {{"1157", 150}, {"1158", 150}, {"18", 30}},
       {80, 60},
       {{kPositionX, 10}, {kPositionY, 6}}},
      {"beside the box the point is grabbed",
       {},
       {90, 60},
       {{point_param(1, 1, 0), 10}, {point_param(1, 1, 1), 6}}},
  };
  const std::vector<std::string> watched{
      kPositionX,           kPositionY,          "15", kAnchorX, kAnchorY, "23",
      point_param(1, 1, 0), point_param(1, 1, 1)};
  for (const HandleCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    const std::string saved =
        drag(scene(layer, c.params),
             {"--from", at(c.from), "--to", at({c.from.x + 10, c.from.y + 6})}, &out);
    EXPECT_TRUE(mentions(out, "the effect took the click")) << out;
    const json params = read_json(saved).at("params");
    // Every parameter watched is 0 unless it changed (the effect writes the
    // points' parameters out once it is edited).
    for (const std::string& id : watched) {
      const auto expected =
          std::find_if(c.changed.begin(), c.changed.end(), [&](auto& p) { return p.first == id; });
      EXPECT_NEAR(params.value(id, 0.0), expected == c.changed.end() ? 0.0 : expected->second, 0.01)
          << id;
    }
  }
}

// A lasso played point by point. The press starts it; the drags are its
// corners: (80, 30), (160, 30), (160, 90), (80, 90). The right-hand point
// of the middle row lies on its right side and counts as inside; the centre
// point lies on its left side and counts as outside.
TEST_F(EditorOnAnyLayer, ALassoPlayedAsAPathSelectsWhatItEnclosesByItsEdgeRule) {
  std::string out;
  const std::string saved =
      drag(scene(plate(kCompWidth, kCompHeight, {{"position", {80, 60, 0}}})),
           {"--ctrl", "--alt", "--path", "80,30", "80,30", "160,30", "160,90", "80,90"}, &out);
  EXPECT_TRUE(mentions(out, "the effect took the click at 80,30; 4 drag events")) << out;
  EXPECT_EQ(selected(saved), (std::set<std::pair<int, int>>{{1, 2}}));
}

// In the stored grid (after a 20-byte header, 71 bytes a cell: the cell's
// selected flag, then each handle's enabled and selected flags and x, y, z
// as little-endian floats) the byte at `offset` of cell `cell`.
constexpr std::size_t grid_byte(int cell, std::size_t offset) { return 20 + 71 * cell + offset; }

// The centre point 10 grid units (400 px) behind the layer, behind the
// camera, which stands 222 px in front of it: no line runs to it and no
// marquee takes it, not even one over the window's corner, where a point
// that cannot be projected would land.
TEST_F(EditorOnAnyLayer, APointBehindTheCameraIsNeitherDrawnNorSelected) {
  // -10.0f is 0xc1200000; its z follows the flags and x and y.
  const std::size_t z = grid_byte(4, 11);
  const std::string behind =
      scene(small_plate(), json::object(), default_grid_hex({{z + 2, 0x20}, {z + 3, 0xc1}}));
  const Picture window = overlay(behind);
  EXPECT_TRUE(near(window, 80, 40, kGridYellow)) << "the top edge";
  for (const Pixel& p : {Pixel{50, 20}, Pixel{30, 35}, Pixel{70, 35}, Pixel{50, 50}})
    EXPECT_FALSE(near(window, p.x, p.y, kGridYellow)) << "a line to the window's corner";
  const std::string saved = drag(behind, {"--from", "0,0", "--to", "150,110", "--ctrl"});
  std::set<std::pair<int, int>> all_but_the_centre;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (r != 1 || c != 1) all_but_the_centre.insert({r, c});
  EXPECT_EQ(selected(saved), all_but_the_centre);
}

// In the stored grid the top-left point is switched off and selected, the
// top-right one only switched off.
TEST_F(EditorOnAnyLayer, ADisabledPointIsNeitherDrawnGrabbedNorSelected) {
  const std::string grid = default_grid_hex(
      {{grid_byte(0, 0), 1}, {grid_byte(0, 1), 0}, {grid_byte(0, 2), 1}, {grid_byte(2, 1), 0}});
  const std::string disabled = scene(small_plate(), json::object(), grid);

  // Selected, yet neither its box nor its tangents.
  const Picture window = overlay(disabled);
  EXPECT_EQ(count(window, kControlBlue), 0);
  EXPECT_EQ(count(window, kTangentGreen), 0);

  std::string out;
  drag(disabled, {"--from", "140,40", "--to", "150,50"}, &out);
  EXPECT_TRUE(mentions(out, "the effect did not take the click at 140,40")) << out;

  const std::string saved = drag(disabled, {"--from", "40,20", "--to", "150,110", "--ctrl"});
  std::set<std::pair<int, int>> enabled;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (r != 0 || c == 1) enabled.insert({r, c});
  EXPECT_EQ(selected(saved), enabled);
}

}  // namespace
