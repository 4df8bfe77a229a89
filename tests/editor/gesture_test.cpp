// Clicks and the drags that follow them, as the host sends a gesture: the
// click decides what is grabbed, each drag continues from what the last
// event left in `continue_refcon`, and every edit lands in the grid value,
// the control-point parameters or the transform's parameters.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "editor/gesture.h"
#include "editor_fixture.h"
#include "host/drawing/rgba_image.h"

namespace {

using Handles = std::set<std::pair<int, int>>;

class Gestures : public EditorFixture {
 protected:
  // The host draws before the user clicks: the record knows the view.
  Gestures() { EXPECT_EQ(draw(), PF_Err_NONE) << message_; }

  Handles selected() {
    Handles found;
    for (int n = 0; n < stored_->get_cell_count(); ++n)
      for (int s = 0; s < kCpSlotCount; ++s)
        if (stored_->get_cell_const(n).get_handle(s).selected) found.insert({n, s});
    return found;
  }
  const CpHandle& stored_handle(int n, int slot) {
    return stored_->get_cell_const(n).get_handle(slot);
  }
  // The transform handle stands at the layer's position, the composition's
  // centre, over the grid's centre point. It takes the clicks on its 18-px
  // box; 10 px beside it the point's 24-px box takes them.
  PF_Point beside_the_handle() { return {pixel_of(0, 0).h + 10, pixel_of(0, 0).v}; }
};

TEST_F(Gestures, ClicksGrabWhatTheyFallOn) {
  const PF_Point centre = beside_the_handle();
  const PF_Point corner = pixel_of(1, 1);
  const PF_Point tangent = pixel_of(-1 + 1.0 / 3, -1);  // cell 0's +u
  const struct {
    const char* name;
    Handles before;
    PF_Point at;
    PF_Modifiers modifiers;
    A_intptr_t kind;
    A_intptr_t grabbed;
    Handles after;
  } cases[] = {
      {"plain click selects the point alone",
       {{0, 0}, {4, 0}},
       centre,
       0,
       tolvek::kDragHandles,
       4,
       {{4, 0}}},
      {"within the doubled hit box",
       {},
       {corner.h + 11, corner.v - 11},
       0,
       tolvek::kDragHandles,
       8,
       {{8, 0}}},
      {"shift adds", {{4, 0}}, corner, PF_Mod_SHIFT_KEY, tolvek::kDragHandles, 8, {{4, 0}, {8, 0}}},
      {"alt deselects and starts no drag",
       {{4, 0}, {8, 0}},
       centre,
       PF_Mod_OPT_ALT_KEY,
       tolvek::kNoDrag,
       0,
       {{8, 0}}},
      {"a tangent of a cell with a selection",
       {{0, 0}},
       tangent,
       0,
       tolvek::kDragHandles,
       tolvek::grabbed_handle_code(0, kCpPlusU),
       {{0, kCpPlusU}}},
      {"a tangent of a cell without one misses",
       {{4, 0}},
       tangent,
       0,
       tolvek::kNoDrag,
       0,
       {{4, 0}}},
      {"ctrl in empty space starts a marquee",
       {},
       {20, 20},
       PF_Mod_CMD_CTRL_KEY,
       tolvek::kDragMarquee,
       0,
       {}},
      {"ctrl and alt start a lasso",
       {},
       {20, 20},
       PF_Mod_CMD_CTRL_KEY | PF_Mod_OPT_ALT_KEY,
       tolvek::kDragLasso,
       0,
       {}},
      {"empty space takes nothing", {{4, 0}}, {20, 20}, 0, tolvek::kNoDrag, 0, {{4, 0}}},
  };
  for (const auto& c : cases) {
    select({c.before.begin(), c.before.end()});
    ASSERT_EQ(click(c.at.h, c.at.v, c.modifiers), PF_Err_NONE) << c.name << ": " << message_;
    EXPECT_EQ(selected(), c.after) << c.name;
    const PF_DoClickEventInfo& g = gesture();
    EXPECT_EQ(g.continue_refcon[0], c.kind) << c.name;
    EXPECT_EQ(g.send_drag, c.kind != tolvek::kNoDrag) << c.name;
    const bool taken = c.kind != tolvek::kNoDrag || c.before != c.after;
    EXPECT_EQ(last_flags_ & PF_EO_HANDLED_EVENT, taken) << c.name;
    // Only a hit on the grid stores it, a deselection too.
    EXPECT_EQ(changed(P::kMeshDistortion), c.kind == tolvek::kDragHandles || c.before != c.after)
        << c.name;
    if (c.kind == tolvek::kNoDrag) continue;
    EXPECT_EQ(g.continue_refcon[1], c.at.h) << c.name;
    EXPECT_EQ(g.continue_refcon[2], c.at.v) << c.name;
    EXPECT_EQ(g.continue_refcon[3], c.grabbed) << c.name;
  }
}

// Over the centre point, which is enabled and selected: the handle's inner
// box grabs the position, its ring the anchor, and past the ring the point
// takes the click; once the point is switched off nothing does. A point a
// little off the handle's centre takes the clicks nearer to it.
TEST_F(Gestures, TheTransformHandlesInnerBoxGrabsPositionItsRingTheAnchor) {
  select({{4, kCpPosition}});
  const PF_Point q = pixel_of(0, 0);
  ASSERT_EQ(click(q.h + 4, q.v - 4), PF_Err_NONE) << message_;
  EXPECT_EQ(gesture().continue_refcon[0], tolvek::kDragPosition);
  ASSERT_EQ(click(q.h - 9, q.v + 8), PF_Err_NONE) << message_;
  EXPECT_EQ(gesture().continue_refcon[0], tolvek::kDragAnchor);
  ASSERT_EQ(click(q.h + 9, q.v), PF_Err_NONE) << message_;
  EXPECT_EQ(gesture().continue_refcon[0], tolvek::kDragHandles);
  EXPECT_EQ(gesture().continue_refcon[3], 4);
  stored_->get_cell(4).edit_handle(kCpPosition).enabled = false;
  ASSERT_EQ(click(q.h + 9, q.v), PF_Err_NONE) << message_;
  EXPECT_EQ(gesture().continue_refcon[0], tolvek::kNoDrag);

  // 6 window px to the right: 4 layer px at zoom 1.5.
  stored_->get_cell(4).edit_handle(kCpPosition).enabled = true;
  stored_->get_cell(4).edit_handle(kCpPosition).x = 0.04f;
  record_->grid = *stored_;
  ASSERT_EQ(click(q.h + 5, q.v), PF_Err_NONE) << message_;
  EXPECT_EQ(gesture().continue_refcon[0], tolvek::kDragHandles);
  ASSERT_EQ(click(q.h + 2, q.v), PF_Err_NONE) << message_;
  EXPECT_EQ(gesture().continue_refcon[0], tolvek::kDragPosition);
}

TEST_F(Gestures, DraggingAPointMovesItUnderTheAxisLockAndWritesItBack) {
  // 30 x 15 window px at zoom 1.5 are 20 x 10 layer px, a fifth of the
  // layer's half size on each axis.
  const struct {
    const char* name;
    A_long manipulation;
    float dx, dy;
  } cases[] = {
      {"free", 1, 0.2f, 0.2f},
      {"x only", 2, 0.2f, 0.0f},
      {"y only", 3, 0.0f, 0.2f},
  };
  for (const auto& c : cases) {
    *stored_ = make_lattice(2, 2);
    select({});
    params_[P::kManipulation].pd.value = c.manipulation;
    const PF_Point centre = beside_the_handle();
    ASSERT_EQ(click(centre.h, centre.v), PF_Err_NONE) << c.name;
    ASSERT_EQ(drag(centre.h + 18, centre.v + 9), PF_Err_NONE) << c.name;
    EXPECT_TRUE(gesture().send_drag) << c.name;
    ASSERT_EQ(drag(centre.h + 30, centre.v + 15, true), PF_Err_NONE) << c.name;
    EXPECT_EQ(gesture().continue_refcon[0], tolvek::kNoDrag) << c.name;
    EXPECT_FALSE(gesture().send_drag) << c.name;

    EXPECT_TRUE(changed(P::kMeshDistortion)) << c.name;
    const CpHandle& p = stored_handle(4, kCpPosition);
    EXPECT_NEAR(p.x, c.dx, 1e-5) << c.name;
    EXPECT_NEAR(p.y, c.dy, 1e-5) << c.name;
    EXPECT_NEAR(stored_handle(4, kCpPlusU).x, c.dx + 1.0f / 3, 1e-5) << c.name << ": tangent";
    // Point (1, 1) in layer pixels about the centre.
    EXPECT_NEAR(params_[P::control_point(1, 1, 0)].fs_d.value, 100.0 * c.dx, 1e-3) << c.name;
    EXPECT_NEAR(params_[P::control_point(1, 1, 1)].fs_d.value, 50.0 * c.dy, 1e-3) << c.name;
    EXPECT_TRUE(changed(P::control_point(1, 1, 1))) << c.name;
    EXPECT_FALSE(changed(P::control_point(0, 0, 0))) << c.name;
  }
}

// Both tangents of a direction selected, the grabbed one (of either side)
// moves by the drag and its partner is placed once, opposite it about the
// point, so that the tangent under the mouse follows it: moving the
// partner too would mirror the grabbed one back. A drag of d window pixels
// is d / zoom layer pixels, and half the layer's size is one grid unit.
TEST_F(Gestures, AMirroredTangentIsPlacedOnceByItsPartner) {
  const struct {
    const char* name;
    int grabbed, partner;
    double gx, gy;  // where the 2 x 2 lattice has the grabbed tangent
    int dx, dy;     // window pixels
  } cases[] = {
      {"-u", kCpMinusU, kCpPlusU, -1.0 / 3, 0.0, 0, 15},
      {"-v", kCpMinusV, kCpPlusV, 0.0, -1.0 / 3, 30, 15},
      {"+u", kCpPlusU, kCpMinusU, 1.0 / 3, 0.0, 30, -15},
      {"+v", kCpPlusV, kCpMinusV, 0.0, 1.0 / 3, -30, 15},
  };
  params_[P::kTangentAlignment].pd.value = 2;  // "On"
  for (const auto& c : cases) {
    *stored_ = make_lattice(2, 2);
    select({{4, c.grabbed}, {4, c.partner}});
    const PF_Point at = pixel_of(c.gx, c.gy);
    ASSERT_EQ(click(at.h, at.v, PF_Mod_SHIFT_KEY), PF_Err_NONE) << c.name << ": " << message_;
    EXPECT_EQ(gesture().continue_refcon[3], tolvek::grabbed_handle_code(4, c.grabbed)) << c.name;
    ASSERT_EQ(drag(at.h + c.dx, at.v + c.dy, true), PF_Err_NONE) << c.name << ": " << message_;

    const double moved_x = c.gx + c.dx / view_.zoom / (kCompWidth / 2.0);
    const double moved_y = c.gy + c.dy / view_.zoom / (kCompHeight / 2.0);
    const CpHandle& moved = stored_handle(4, c.grabbed);
    const CpHandle& mirrored = stored_handle(4, c.partner);
    const CpHandle& point = stored_handle(4, kCpPosition);
    EXPECT_NEAR(moved.x, moved_x, 1e-5) << c.name;
    EXPECT_NEAR(moved.y, moved_y, 1e-5) << c.name;
    // Opposite about the centre point, which stays at (0, 0).
    EXPECT_NEAR(mirrored.x, -moved_x, 1e-5) << c.name;
    EXPECT_NEAR(mirrored.y, -moved_y, 1e-5) << c.name;
    EXPECT_NEAR(point.x, 0.0f, 1e-6) << c.name;
    EXPECT_NEAR(point.y, 0.0f, 1e-6) << c.name;
  }
}

TEST_F(Gestures, MarqueeSelectsThePointsInsideShiftKeepsTheRest) {
  // Clear of cell 0's hit box, which would take the click.
  const PF_Point start{pixel_of(-1, -1).h - 15, pixel_of(-1, -1).v - 15};
  const PF_Point covers_four{pixel_of(0, 0).h + 5, pixel_of(0, 0).v + 5};
  const PF_Point covers_one{pixel_of(-1, -1).h + 5, pixel_of(-1, -1).v + 5};

  select({{8, kCpPosition}});
  ASSERT_EQ(click(start.h, start.v, PF_Mod_CMD_CTRL_KEY), PF_Err_NONE) << message_;
  ASSERT_EQ(drag(covers_four.h, covers_four.v), PF_Err_NONE) << message_;
  EXPECT_EQ(selected(), (Handles{{0, 0}, {1, 0}, {3, 0}, {4, 0}}));
  EXPECT_TRUE(changed(P::kMeshDistortion));
  // Shrinking the rectangle lets cells go again.
  ASSERT_EQ(drag(covers_one.h, covers_one.v), PF_Err_NONE) << message_;
  EXPECT_EQ(selected(), (Handles{{0, 0}}));
  EXPECT_EQ(record_->marquee_rect,
            (std::array<std::int32_t, 4>{start.h, start.v, covers_one.h, covers_one.v}));
  ASSERT_EQ(drag(covers_four.h, covers_four.v, true), PF_Err_NONE) << message_;
  EXPECT_EQ(record_->marquee_rect, (std::array<std::int32_t, 4>{}));
  EXPECT_FALSE(gesture().send_drag);

  select({{8, kCpPosition}});
  ASSERT_EQ(click(start.h, start.v, PF_Mod_CMD_CTRL_KEY | PF_Mod_SHIFT_KEY), PF_Err_NONE);
  ASSERT_EQ(drag(covers_one.h, covers_one.v, true), PF_Err_NONE) << message_;
  EXPECT_EQ(selected(), (Handles{{0, 0}, {8, 0}}));
}

// While the marquee is dragged a redraw shows it in green from the click to
// the mouse.
TEST_F(Gestures, TheMarqueeIsDrawnWhileItIsDragged) {
  fxhost::RgbaImage picture;
  const auto green = [&](int x, int y) {
    const std::uint8_t* p = picture.at(x, y);
    return p[0] == 0 && p[1] == 255 && p[2] == 0 && p[3] == 255;
  };
  const PF_Point edges[] = {{85, 20}, {85, 100}, {20, 60}, {150, 60}};
  ASSERT_EQ(click(150, 100, PF_Mod_CMD_CTRL_KEY), PF_Err_NONE) << message_;
  ASSERT_EQ(drag(20, 20), PF_Err_NONE) << message_;
  ASSERT_EQ(draw(), PF_Err_NONE) << message_;
  picture = window_.picture();
  for (const PF_Point& p : edges) EXPECT_TRUE(green(p.h, p.v)) << p.h << "," << p.v;
  EXPECT_FALSE(green(85, 60)) << "inside";
  EXPECT_FALSE(green(85, 18)) << "outside";
  ASSERT_EQ(drag(20, 20, true), PF_Err_NONE) << message_;
}

TEST_F(Gestures, LassoSelectsThePointsItEnclosesShiftKeepsTheRest) {
  const PF_Point c = pixel_of(0, 0);
  const auto lasso_round_centre = [&](PF_Modifiers extra) {
    ASSERT_EQ(click(c.h - 20, c.v - 20, PF_Mod_CMD_CTRL_KEY | PF_Mod_OPT_ALT_KEY | extra),
              PF_Err_NONE);
    for (const PF_Point& p :
         {PF_Point{c.h - 20, c.v - 20}, PF_Point{c.h + 20, c.v - 20}, PF_Point{c.h + 20, c.v + 20}})
      ASSERT_EQ(drag(p.h, p.v), PF_Err_NONE) << message_;
    ASSERT_EQ(drag(c.h - 20, c.v + 20, true), PF_Err_NONE) << message_;
  };
  select({{0, kCpPosition}});
  lasso_round_centre(0);
  EXPECT_EQ(selected(), (Handles{{4, 0}}));
  EXPECT_FALSE(gesture().send_drag);
  select({{0, kCpPosition}});
  lasso_round_centre(PF_Mod_SHIFT_KEY);
  EXPECT_EQ(selected(), (Handles{{0, 0}, {4, 0}}));
}

TEST_F(Gestures, ATransformDragStopsAtTheParametersRange) {
  const PF_Point q = pixel_of(0, 0);
  const PF_FixedSliderDef& x = params_[P::kPositionX].fd;
  const PF_FixedSliderDef& anchor = params_[P::kAnchorY].fd;
  ASSERT_LT(x.valid_min, x.valid_max);
  // The values near the ends by the first drag; 300 window px are 200 layer
  // px, far past either end.
  ASSERT_EQ(click(q.h, q.v), PF_Err_NONE) << message_;
  ASSERT_EQ(gesture().continue_refcon[0], tolvek::kDragPosition);
  params_[P::kPositionX].fd.value = x.valid_max - fixed(10);
  ASSERT_EQ(drag(q.h + 300, q.v, true), PF_Err_NONE) << message_;
  EXPECT_EQ(x.value, x.valid_max);
  EXPECT_TRUE(changed(P::kPositionX));

  ASSERT_EQ(click(q.h - 8, q.v + 8), PF_Err_NONE) << message_;
  ASSERT_EQ(gesture().continue_refcon[0], tolvek::kDragAnchor);
  params_[P::kAnchorY].fd.value = anchor.valid_min + fixed(10);
  ASSERT_EQ(drag(q.h - 8, q.v - 292, true), PF_Err_NONE) << message_;
  EXPECT_EQ(anchor.value, anchor.valid_min);
}

TEST_F(Gestures, ADragWithoutAGestureMovesNothing) {
  const PF_Fixed anchor = params_[P::kAnchorX].fd.value;
  const PF_Fixed position = params_[P::kPositionX].fd.value;
  const ControlPointGrid before = *stored_;
  // The host's first drag after a click that took nothing: the refcon as
  // the host starts it, all zero.
  ASSERT_EQ(click(20, 20), PF_Err_NONE) << message_;
  ASSERT_EQ(drag(120, 20), PF_Err_NONE) << message_;
  ASSERT_EQ(drag(220, 20, true), PF_Err_NONE) << message_;
  EXPECT_EQ(params_[P::kAnchorX].fd.value, anchor);
  EXPECT_EQ(params_[P::kPositionX].fd.value, position);
  EXPECT_FALSE(changed(P::kAnchorX));
  EXPECT_FALSE(changed(P::kMeshDistortion));
  EXPECT_TRUE(same_bytes(*stored_, before));
}

TEST_F(Gestures, EachInstanceDrawsOnlyItsOwnLasso) {
  // A second instance of the effect in the same window.
  const PF_Handle other = host_->handles().create(sizeof(EffectSequenceData));
  EffectSequenceData* other_record = new (host_->handles().peek(other)) EffectSequenceData();
  other_record->grid = *stored_;

  const PF_Point c = pixel_of(0, 0);
  ASSERT_EQ(click(c.h, c.v - 40, PF_Mod_CMD_CTRL_KEY | PF_Mod_OPT_ALT_KEY), PF_Err_NONE);
  ASSERT_EQ(drag(c.h + 40, c.v - 40), PF_Err_NONE) << message_;
  ASSERT_EQ(drag(c.h + 40, c.v + 40), PF_Err_NONE) << message_;

  // The lasso's right side runs down x = c.h + 40.
  const auto green_beside = [&](const fxhost::RgbaImage& picture, int y) {
    for (int x = c.h + 39; x <= c.h + 41; ++x) {
      const std::uint8_t* p = picture.at(x, y);
      if (p[0] == 0 && p[1] == 255 && p[2] == 0 && p[3] == 255) return true;
    }
    return false;
  };
  PF_EventExtra e = event(PF_Event_DRAW);
  ASSERT_EQ(send(e, other), PF_Err_NONE) << message_;
  EXPECT_FALSE(green_beside(window_.picture(), c.v)) << "the other instance's lasso";
  ASSERT_EQ(draw(), PF_Err_NONE) << message_;
  EXPECT_TRUE(green_beside(window_.picture(), c.v)) << "its own lasso";
  ASSERT_EQ(drag(c.h, c.v + 40, true), PF_Err_NONE) << message_;

  other_record->~EffectSequenceData();
  host_->handles().dispose(other);
}

}  // namespace
