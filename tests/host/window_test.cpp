// The windows of the effect's custom interface: the mapping between the
// layer's source and window pixels both ways, and events built as a
// compositing host builds them, played on a stand-in effect that notes what
// it receives and draws its point where the host maps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "host/composition/applied_effect.h"
#include "host/composition/layer_pixels.h"
#include "host/core/host_error.h"
#include "host/drawing/drawing.h"
#include "host/drawing/window_context.h"
#include "host/window/layer_in_window.h"
#include "host/window/window_events.h"
#include "host/window/window_view.h"
#include "support/host_composition.h"
#include "support/named_case.h"
#include "support/stand_in_effect.h"
#include "window_stand_in.h"

namespace {

using fxhost::LayerPlacement;
using fxhost::WindowPoint;
using fxhost::WindowView;

struct MappingCase {
  const char* name;
  LayerPlacement placement;
  double zoom;
  WindowPoint pan;
  WindowPoint source;
  WindowPoint window;  // where the source point shows
};

class WindowMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(WindowMapping, GoesBothWaysAndThroughTheRecordsCallbacks) {
  const MappingCase& c = GetParam();
  const WindowView view(100, 100, c.placement, c.zoom, c.pan);
  const WindowPoint shown = view.source_to_frame(c.source);
  EXPECT_DOUBLE_EQ(shown.x, c.window.x);
  EXPECT_DOUBLE_EQ(shown.y, c.window.y);
  const std::optional<WindowPoint> back = view.frame_to_source(c.window);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->x, c.source.x, 1e-9);
  EXPECT_NEAR(back->y, c.source.y, 1e-9);

  // The effect's way: 16.16 points converted in place.
  const PF_EventCallbacks cbs = view.callbacks();
  PF_FixedPoint p{to_fixed(c.source.x), to_fixed(c.source.y)};
  ASSERT_EQ(cbs.source_to_frame(cbs.refcon, nullptr, &p), PF_Err_NONE);
  EXPECT_EQ(p.x, to_fixed(c.window.x));
  EXPECT_EQ(p.y, to_fixed(c.window.y));
  ASSERT_EQ(cbs.frame_to_source(cbs.refcon, nullptr, &p), PF_Err_NONE);
  EXPECT_NEAR(p.x, to_fixed(c.source.x), 1);
  EXPECT_NEAR(p.y, to_fixed(c.source.y), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowMapping,
    ::testing::Values(
        MappingCase{"Identity", {}, 1, {0, 0}, {3.5, -2}, {3.5, -2}},
        MappingCase{"ZoomedInAndPanned", {}, 2.5, {-100, 40}, {10, 4}, {-75, 50}},
        MappingCase{"ScaledLayerZoomedOut", {2, 0, 0, 2, 100, 50}, 0.5, {10, 20}, {4, 6}, {64, 51}},
        // A quarter turn: source x runs down the window, source y to the left.
        MappingCase{"TurnedLayer", {0, 1, -1, 0, 30, 40}, 1.5, {5, 5}, {2, 3}, {45.5, 68}},
        MappingCase{"ThirdZoom", {1, 0, 0, 1, 7, 3}, 1.0 / 3, {0.25, 0}, {11, 30}, {6.25, 11}}),
    CaseName());

TEST(WindowMappingLimits, FarPointsSaturateAndASqueezedLayerAnswersNothing) {
  const WindowView deep(100, 100, {}, 1e5);
  const PF_EventCallbacks cbs = deep.callbacks();
  PF_FixedPoint far{to_fixed(30000), to_fixed(-30000)};
  ASSERT_EQ(cbs.source_to_frame(cbs.refcon, nullptr, &far), PF_Err_NONE);
  EXPECT_EQ(far.x, std::numeric_limits<PF_Fixed>::max());
  EXPECT_EQ(far.y, std::numeric_limits<PF_Fixed>::min());

  const WindowView flat(100, 100, {1, 0, 0, 0, 0, 0}, 1);
  EXPECT_FALSE(flat.frame_to_source({5, 5}));
  const PF_EventCallbacks flat_cbs = flat.callbacks();
  PF_FixedPoint kept{to_fixed(5), to_fixed(6)};
  EXPECT_EQ(flat_cbs.frame_to_source(flat_cbs.refcon, nullptr, &kept), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(kept.x, to_fixed(5));
  EXPECT_EQ(kept.y, to_fixed(6));
}

TEST(LayerInWindow, ShowsEachSourcePixelUnderTheWindowPixelsCentres) {
  // Alpha, red, green, blue, premultiplied: opaque red, half-covered white,
  // then transparent and opaque blue.
  const fxhost::LayerPixels layer(2, 2,
                                  {1, 1, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f,  //
                                   0, 0, 0, 0, 1, 0, 0, 1});
  // Shifted one source pixel right, zoomed 2: a 2 x 2 source lands on
  // window pixels 2 to 5 across, 0 to 3 down.
  const WindowView view(7, 4, {1, 0, 0, 1, 1, 0}, 2);
  const fxhost::RgbaImage picture = fxhost::layer_in_window({layer}, view);
  ASSERT_EQ(picture.width, 7);
  ASSERT_EQ(picture.height, 4);
  auto at = [&](int x, int y) { return std::vector<int>(picture.at(x, y), picture.at(x, y) + 4); };
  EXPECT_EQ(at(2, 0), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(at(3, 1), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(at(4, 1), (std::vector<int>{255, 255, 255, 128}));
  EXPECT_EQ(at(5, 3), (std::vector<int>{0, 0, 255, 255}));
  for (const auto& [x, y] : {std::pair{2, 2}, {1, 0}, {6, 0}, {0, 3}})
    EXPECT_EQ(at(x, y)[3], 0) << x << "," << y;
}

TEST(LayerInWindow, PlacesAnOutputByTheLayerPixelItBeginsAtAndItsResolution) {
  // Opaque red, then opaque blue; the window shows source pixel u at u + 1.
  const fxhost::LayerPixels output(2, 1, {1, 1, 0, 0, 1, 0, 0, 1});
  const WindowView view(4, 1, {1, 0, 0, 1, 1, 0}, 1);
  auto alpha_and_red = [](const fxhost::RgbaImage& picture) {
    std::vector<std::pair<int, int>> pixels;
    for (int x = 0; x < picture.width; ++x)
      pixels.push_back({picture.at(x, 0)[3], picture.at(x, 0)[0]});
    return pixels;
  };
  // Rendered from a pixel left of the layer's corner.
  EXPECT_EQ(alpha_and_red(fxhost::layer_in_window({output, {-1, 0}}, view)),
            (std::vector<std::pair<int, int>>{{255, 255}, {255, 0}, {0, 0}, {0, 0}}));
  // At half resolution each output pixel covers two of the layer's.
  EXPECT_EQ(alpha_and_red(fxhost::layer_in_window({output, {0, 0}, 0.5, 1}, view)),
            (std::vector<std::pair<int, int>>{{0, 0}, {255, 255}, {255, 255}, {255, 0}}));
}

// The stand-in applied to a 32 x 24 solid whose centre sits at (32, 24) of
// a 64 x 48 composition: source (u, v) shows at composition (u + 16, v + 12),
// and at twice that in a window zoomed 2. The default mark (20, 10) shows at
// window (72, 44).
class WindowEventsTest : public ::testing::Test {
 protected:
  WindowEventsTest() {
    window_stand_in::seen().clear();
    EXPECT_EQ(host.services.setup_params(window_stand_in::entry).err, PF_Err_NONE);
    applied =
        std::make_unique<fxhost::AppliedEffect>(host.services, window_stand_in::entry, arbitrary);
    EXPECT_EQ(applied->set_up().err, PF_Err_NONE);
  }

  // Before the window is made on it.
  bool compose() {
    fxhost::Composition comp;
    comp.width = 64;
    comp.height = 48;
    fxhost::Layer plate = fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Plate");
    plate.width = 32;
    plate.height = 24;
    fxhost::center_anchor(plate);
    plate.properties[fxhost::Property::kPosition] = fxhost::Animated({32, 24, 0});
    comp.layers.push_back(plate);
    host.composition.set_composition(comp);
    return true;
  }

  fxhost::EventCall to_effect() {
    return [this](PF_EventExtra& extra) { return applied->event(extra, 0); };
  }
  PF_PointDef mark() const { return applied->instance().value(window_stand_in::kMark).td; }
  std::vector<PF_EventType> seen_types() const {
    std::vector<PF_EventType> types;
    for (const auto& e : window_stand_in::seen()) types.push_back(e.type);
    return types;
  }

  InProcessComposition host;
  fxhost::Drawing& drawing = host.services.install<fxhost::Drawing>();
  const bool composed = compose();
  NoArbitraryData arbitrary;
  std::unique_ptr<fxhost::AppliedEffect> applied;
  const WindowView view = fxhost::composition_window(host.composition, 0, 2);
  fxhost::WindowContext window{drawing, PF_Window_COMP, view.width(), view.height()};
  fxhost::WindowEvents events{window, view, to_effect()};
};

TEST_F(WindowEventsTest, TheCompositionWindowCoversTheCompositionAtItsZoom) {
  EXPECT_EQ(view.width(), 128);
  EXPECT_EQ(view.height(), 96);
  const WindowView small = fxhost::composition_window(host.composition, 0, 0.3);
  EXPECT_EQ(small.width(), 20);  // 19.2 pixels, the last one partly shown
  EXPECT_EQ(small.height(), 15);
  EXPECT_THROW(fxhost::composition_window(host.composition, 0, 0), fxhost::HostError);
}

TEST_F(WindowEventsTest, ADrawLandsOnThePictureWhereTheHostMapsTheLayerPoint) {
  ASSERT_EQ(events.draw().err, PF_Err_NONE);
  EXPECT_EQ(seen_types(), std::vector<PF_EventType>{PF_Event_DRAW});
  EXPECT_EQ(window_stand_in::seen()[0].window, PF_Window_COMP);
  const fxhost::RgbaImage picture = window.picture();
  int left = picture.width, top = picture.height, right = -1, bottom = -1, count = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (picture.at(x, y)[3]) {
        EXPECT_EQ(std::vector<int>(picture.at(x, y), picture.at(x, y) + 4),
                  (std::vector<int>{255, 0, 0, 255}));
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x), bottom = std::max(bottom, y);
        ++count;
      }
  EXPECT_EQ(count, 25);
  EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{70, 42, 74, 46}));
  EXPECT_TRUE(host.services.log().violations().empty());
}

TEST_F(WindowEventsTest, AGestureCarriesTheEffectsStateFromEventToEventAndMovesItsPoint) {
  const fxhost::GestureOutcome outcome =
      fxhost::play_gesture(events, fxhost::straight_path({72, 44}, {80, 50}, 4), PF_Mod_SHIFT_KEY);
  ASSERT_EQ(outcome.result.err, PF_Err_NONE);
  EXPECT_TRUE(outcome.taken);
  EXPECT_EQ(outcome.drags, 4);
  EXPECT_EQ(seen_types(),
            (std::vector<PF_EventType>{PF_Event_ADJUST_CURSOR, PF_Event_DO_CLICK, PF_Event_DRAG,
                                       PF_Event_DRAG, PF_Event_DRAG, PF_Event_DRAG}));
  const auto& seen = window_stand_in::seen();
  EXPECT_EQ(seen[0].mouse.adjust_cursor.screen_point.h, 72);
  EXPECT_EQ(seen[0].mouse.adjust_cursor.modifiers, PF_Mod_SHIFT_KEY);

  // The click starts clean; each drag brings back what the effect left,
  // at the next point of the way (halves rounded away from zero).
  const PF_DoClickEventInfo& click = seen[1].mouse.do_click;
  EXPECT_EQ((std::vector<A_long>{click.screen_point.h, click.screen_point.v}),
            (std::vector<A_long>{72, 44}));
  EXPECT_EQ((std::vector<A_intptr_t>(click.continue_refcon, click.continue_refcon + 4)),
            (std::vector<A_intptr_t>{0, 0, 0, 0}));
  EXPECT_EQ(click.send_drag, 0);
  EXPECT_EQ(click.last_time, 0);
  const std::vector<PF_Point> way{{72, 44}, {74, 46}, {76, 47}, {78, 49}, {80, 50}};
  for (int i = 1; i <= 4; ++i) {
    const PF_DoClickEventInfo& drag = seen[1 + i].mouse.do_click;
    SCOPED_TRACE(i);
    EXPECT_EQ((std::vector<A_long>{drag.screen_point.h, drag.screen_point.v}),
              (std::vector<A_long>{way[i].h, way[i].v}));
    EXPECT_EQ((std::vector<A_intptr_t>(drag.continue_refcon, drag.continue_refcon + 4)),
              (std::vector<A_intptr_t>{window_stand_in::kDraggingMark, way[i - 1].h, way[i - 1].v,
                                       window_stand_in::kMarkCode}));
    EXPECT_EQ(drag.send_drag, 1);
    EXPECT_EQ(drag.last_time, i == 4);
    EXPECT_EQ(drag.modifiers, PF_Mod_SHIFT_KEY);
  }
  // Each event sees the point as the earlier ones left it: three drags have
  // moved it by (6, 5) window pixels, (3, 2.5) in the layer.
  EXPECT_EQ(seen[5].mark.x_value, to_fixed(23));
  EXPECT_EQ(seen[5].mark.y_value, to_fixed(12.5));
  EXPECT_EQ(mark().x_value, to_fixed(24));
  EXPECT_EQ(mark().y_value, to_fixed(13));
}

TEST_F(WindowEventsTest, APathBringsADragToEachOfItsPointsInTurn) {
  const std::vector<PF_Point> path{{72, 44}, {90, 44}, {90, 60}, {60, 60}};
  const fxhost::GestureOutcome outcome = fxhost::play_gesture(events, path, PF_Mod_NONE);
  EXPECT_EQ(outcome.drags, 3);
  const auto& seen = window_stand_in::seen();
  ASSERT_EQ(seen.size(), 5u);
  for (std::size_t i = 1; i < path.size(); ++i) {
    const PF_DoClickEventInfo& drag = seen[1 + i].mouse.do_click;
    EXPECT_EQ((std::vector<A_long>{drag.screen_point.h, drag.screen_point.v}),
              (std::vector<A_long>{path[i].h, path[i].v}));
    EXPECT_EQ(drag.last_time, i == 3);
  }
  // The mark went where the path ended: (-12, 16) window pixels, (-6, 8) in
  // the layer.
  EXPECT_EQ(mark().x_value, to_fixed(14));
  EXPECT_EQ(mark().y_value, to_fixed(18));
}

TEST_F(WindowEventsTest, AClickTheEffectLeavesIsFollowedByNoDrag) {
  PF_CursorType cursor = PF_Cursor_NONE;
  ASSERT_EQ(events.adjust_cursor({10, 10}, PF_Mod_NONE, &cursor).err, PF_Err_NONE);
  EXPECT_EQ(cursor, PF_Cursor_ARROW);
  window_stand_in::seen().clear();

  const fxhost::GestureOutcome outcome =
      fxhost::play_gesture(events, fxhost::straight_path({10, 10}, {80, 50}, 4), PF_Mod_NONE);
  EXPECT_FALSE(outcome.taken);
  EXPECT_EQ(outcome.drags, 0);
  EXPECT_EQ(seen_types(), (std::vector<PF_EventType>{PF_Event_ADJUST_CURSOR, PF_Event_DO_CLICK}));
  EXPECT_EQ(mark().x_value, to_fixed(20));
}

TEST_F(WindowEventsTest, DragsStopWhenTheEffectStopsAskingForThem) {
  int drags_seen = 0;
  fxhost::WindowEvents tiring(window, view, [&](PF_EventExtra& extra) {
    const fxhost::CallResult result = applied->event(extra, 0);
    if (extra.e_type == PF_Event_DRAG && ++drags_seen == 2) extra.u.do_click.send_drag = 0;
    return result;
  });
  const fxhost::GestureOutcome outcome =
      fxhost::play_gesture(tiring, fxhost::straight_path({72, 44}, {80, 50}, 4), PF_Mod_NONE);
  EXPECT_TRUE(outcome.taken);
  EXPECT_EQ(outcome.drags, 2);
  EXPECT_EQ(window_stand_in::seen().back().mouse.do_click.last_time, 0);
}

}  // namespace
