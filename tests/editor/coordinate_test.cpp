// Grid, layer and window coordinates: the 16.16 numbers the host's mappings
// take, the projections of the record's matrices, and the whole way from a
// grid point to the window and back through a composition window at a zoom
// and a pan.
#include <gtest/gtest.h>

#include <cstdint>

#include "editor/fixed_point.h"
#include "editor/layer_projection.h"
#include "editor/window_mapping.h"
#include "editor/window_rects.h"
#include "editor_fixture.h"

namespace {

using tolvek::LayerPoint;
using tolvek::WindowPoint;

TEST(FixedPoint, RoundsHalfAwayFromZeroAndSaturates) {
  const struct {
    const char* name;
    double value;
    std::int32_t expected;
  } cases[] = {
      {"one and a half", 1.5, 98304},
      {"minus one and a half", -1.5, -98304},
      {"half a unit", 0.00000762939453125, 1},
      {"minus half a unit", -0.00000762939453125, -1},
      {"just under half a unit", 0.0000076, 0},
      {"beyond the range", 40000.0, 2147483647},
      {"beyond the negative range", -40000.0, -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(tolvek::to_fixed_16_16(c.value), c.expected) << c.name;
}

TEST(FixedPoint, WindowCoordinatesAreClampedBeforeNarrowing) {
  const struct {
    const char* name;
    double value;
    std::int16_t expected;
  } cases[] = {
      {"inside, truncated toward zero", -12.9, -12},
      {"just past 16 bits", 32768.5, 32767},
      {"a wrap's distance away", 65636.0, 32767},
      {"past the int range", 1.0e10, 32767},
      {"far negative", -1.0e10, -32768},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tolvek::narrow_window_coordinate(c.value), c.expected) << c.name;
}

// A record of identity matrices: the viewport is the only mapping.
class IdentityRecord : public ::testing::Test {
 protected:
  IdentityRecord() {
    record.model_transform.model.set_identity();
    record.camera_view.set_identity();
    record.camera_projection.set_identity();
    record.layer_width = 200;
    record.layer_height = 100;
  }
  EffectSequenceData record;
};

TEST_F(IdentityRecord, ProjectsIntoTheViewportAndBack) {
  const LayerPoint centre = tolvek::project_normalized_point(record, 0, 0, 0, 100, 80);
  EXPECT_EQ(centre.x, 50);
  EXPECT_EQ(centre.y, 40);
  EXPECT_TRUE(centre.in_front);
  // Grid units scale by half the layer, depth by half its width.
  const LayerPoint scaled = tolvek::project_normalized_point(record, 1, 0.5, 0, 100, 80);
  const LayerPoint layer = tolvek::project_layer_space_point(record, 100, 25, 0, 100, 80);
  EXPECT_EQ(scaled.x, layer.x);
  EXPECT_EQ(scaled.y, layer.y);
  // Half of 101 is 50.
  const Point3d back = tolvek::unproject_to_layer_space_point(record, 51, 40, 101, 80);
  EXPECT_DOUBLE_EQ(back.x, 1.0);
  EXPECT_DOUBLE_EQ(back.y, 0.0);
  EXPECT_DOUBLE_EQ(back.z, 0.0);
  const Point3d normalized = tolvek::unproject_to_normalized_point(record, 150, 65, 100, 80);
  EXPECT_DOUBLE_EQ(normalized.x, 1.0);
  EXPECT_DOUBLE_EQ(normalized.y, 0.5);
}

// A sheet scaled 2: a step on the window is half as far over the sheet as
// in the composition, where the view alone takes it back.
TEST_F(IdentityRecord, WorldUnitsLeaveTheModelOut) {
  record.model_transform.model.scale(2.0, 2.0, 2.0);
  const Point3d layer = tolvek::unproject_to_layer_space_point(record, 51, 40, 100, 80);
  const Point3d world = tolvek::unproject_to_world_point(record, 51, 40, 100, 80);
  EXPECT_DOUBLE_EQ(layer.x, 0.5);
  EXPECT_DOUBLE_EQ(world.x, 1.0);
  EXPECT_DOUBLE_EQ(world.y, 0.0);
}

class Coordinates : public EditorFixture {
 protected:
  Coordinates() { EXPECT_EQ(draw(), PF_Err_NONE) << message_; }

  WindowPoint on_window(double gx, double gy, double gz) {
    CpHandle handle{};
    handle.x = static_cast<float>(gx);
    handle.y = static_cast<float>(gy);
    handle.z = static_cast<float>(gz);
    return tolvek::project_handle_to_frame(event(PF_Event_DRAW), *record_, handle);
  }
  Point3d in_grid(const PF_Point& window,
                  tolvek::BackMapping mapping = tolvek::BackMapping::kGridUnits) {
    double x = window.h, y = window.v, z = 0.0;
    EXPECT_TRUE(tolvek::frame_point_to_3d(event(PF_Event_DRAG), record_, x, y, z, mapping));
    return {x, y, z};
  }
};

TEST_F(Coordinates, GridPointsLandWhereTheWindowShowsTheLayerAndComeBack) {
  for (int n = 0; n < stored_->get_cell_count(); ++n) {
    const CpHandle& h = stored_->get_cell_const(n).get_handle(kCpPosition);
    const WindowPoint p = on_window(h.x, h.y, h.z);
    EXPECT_EQ(p.x, pixel_of(h.x, h.y).h) << "cell " << n;
    EXPECT_EQ(p.y, pixel_of(h.x, h.y).v) << "cell " << n;
    EXPECT_TRUE(p.in_front) << "cell " << n;
  }
  // A step of half the layer on the window (zoom 1.5) is one grid unit, in
  // layer pixels half the layer.
  const Point3d from = in_grid({190, 105});
  const Point3d to = in_grid({190 + 150, 105 - 75});
  EXPECT_NEAR(to.x - from.x, 1.0, 1e-6);
  EXPECT_NEAR(to.y - from.y, -1.0, 1e-6);
  EXPECT_NEAR(to.z - from.z, 0.0, 1e-6);
  const Point3d layer_from = in_grid({190, 105}, tolvek::BackMapping::kLayerUnits);
  const Point3d layer_to = in_grid({190 + 150, 105}, tolvek::BackMapping::kLayerUnits);
  EXPECT_NEAR(layer_to.x - layer_from.x, 100.0, 1e-4);
}

TEST_F(Coordinates, APointNearTheEyePlaneStaysOffItsSideOfTheWindow) {
  // The camera sits 277.8 px in front of the layer with its near plane 2 px
  // ahead of it: this depth is just beyond the near plane, where a point a
  // little to the side projects billions of pixels away.
  const double eye_depth = (record_->camera_view.m[14] + 2.5) / 100.0;
  const WindowPoint right = on_window(1.0e6, 0.0, eye_depth);
  ASSERT_TRUE(right.in_front);
  EXPECT_EQ(right.x, 32767);
  const WindowPoint left = on_window(-1.0e6, 0.0, eye_depth);
  EXPECT_EQ(left.x, -32768);
}

}  // namespace
