// The overlay as the host's window shows it: each draw event through the
// real command table lands on the window's Cairo picture.
#include <gtest/gtest.h>

#include <cstdint>

#include "editor_fixture.h"
#include "host/drawing/rgba_image.h"

namespace {

constexpr PF_Pixel8 kGrid{255, 200, 0, 0};
constexpr PF_Pixel8 kControl{255, 0, 0, 210};
constexpr PF_Pixel8 kTangent{255, 0, 180, 0};
constexpr PF_Pixel8 kAnchor{255, 160, 0, 160};

class Overlay : public EditorFixture {
 protected:
  Overlay() {
    // The parameters' alpha is ignored: every overlay colour is opaque.
    for (auto [index, colour] : {std::pair{P::kGridColor, kGrid},
                                 {P::kControlColor, kControl},
                                 {P::kTangentColor, kTangent},
                                 {P::kAnchorColor, kAnchor}}) {
      params_[index].cd.value = colour;
      params_[index].cd.value.alpha = 17;
    }
  }

  bool is(const fxhost::RgbaImage& picture, int x, int y, const PF_Pixel8& colour) {
    const std::uint8_t* p = picture.at(x, y);
    return p[0] == colour.red && p[1] == colour.green && p[2] == colour.blue && p[3] == 255;
  }
  // Some pixel of the 3 x 3 around (x, y) has the colour: where a 1-px line
  // along an integer coordinate lands is Cairo's choice.
  bool near(const fxhost::RgbaImage& picture, int x, int y, const PF_Pixel8& colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (is(picture, x + dx, y + dy, colour)) return true;
    return false;
  }
  int count(const fxhost::RgbaImage& picture, const PF_Pixel8& colour) {
    int n = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) n += is(picture, x, y, colour);
    return n;
  }
};

TEST_F(Overlay, TwoByTwoGridWithASelectedCell) {
  // Cell 0 (top left) has its position and its +u tangent selected; cell 8
  // (bottom right) nothing.
  select({{0, kCpPosition}, {0, kCpPlusU}});
  ASSERT_EQ(draw(), PF_Err_NONE) << message_;
  EXPECT_EQ(last_flags_, PF_EO_HANDLED_EVENT);
  const fxhost::RgbaImage picture = window_.picture();

  // Lines between neighbours, halfway along each of the twelve.
  for (double y : {-1.0, 0.0, 1.0})
    for (double x : {-0.5, 0.5}) {
      const PF_Point p = pixel_of(x, y);
      EXPECT_TRUE(near(picture, p.h, p.v, kGrid)) << "row line at " << x << ", " << y;
      const PF_Point q = pixel_of(y, x);
      EXPECT_TRUE(near(picture, q.h, q.v, kGrid)) << "column line at " << y << ", " << x;
    }
  // Nothing between the lines.
  const PF_Point empty = pixel_of(-0.5, -0.5);
  EXPECT_EQ(picture.at(empty.h, empty.v)[3], 0);

  // The selected position: a 12-px outline and a filled 6-px square.
  const PF_Point c = pixel_of(-1, -1);
  EXPECT_TRUE(is(picture, c.h + 4, c.v + 6, kControl)) << "outline, bottom edge";
  EXPECT_TRUE(is(picture, c.h + 6, c.v - 4, kControl)) << "outline, right edge";
  EXPECT_TRUE(is(picture, c.h + 2, c.v + 2, kControl)) << "filled square";
  EXPECT_FALSE(is(picture, c.h + 4, c.v + 4, kControl)) << "between square and outline";
  // Its selected +u tangent: outline, square and a line to the position.
  const PF_Point t = pixel_of(-1 + 1.0 / 3, -1);
  EXPECT_TRUE(is(picture, t.h + 6, t.v + 4, kTangent)) << "tangent outline";
  EXPECT_TRUE(is(picture, t.h - 2, t.v - 2, kTangent)) << "tangent square";
  EXPECT_TRUE(near(picture, (c.h + t.h) / 2, c.v, kTangent)) << "line to the position";
  // Its unselected +v tangent: square and line, no outline.
  const PF_Point v = pixel_of(-1, -1 + 1.0 / 3);
  EXPECT_TRUE(is(picture, v.h + 2, v.v + 2, kTangent)) << "unselected tangent square";
  EXPECT_FALSE(is(picture, v.h + 6, v.v + 4, kTangent)) << "unselected tangent outline";

  // No box in cells without a selection.
  const PF_Point far = pixel_of(1, 1);
  EXPECT_FALSE(is(picture, far.h + 2, far.v + 2, kControl));
  const PF_Point far_tangent = pixel_of(1 - 1.0 / 3, 1);
  EXPECT_FALSE(is(picture, far_tangent.h + 2, far_tangent.v + 2, kTangent));

  // The transform handle at the layer's position, the composition's centre:
  // its 10-px inner box and rays out to the 18-px box's corners.
  const PF_Point h = pixel_of(0, 0);
  EXPECT_TRUE(is(picture, h.h - 5, h.v - 3, kAnchor)) << "inner box, left edge";
  EXPECT_TRUE(near(picture, h.h + 7, h.v + 7, kAnchor)) << "ray to the lower right";
  EXPECT_FALSE(is(picture, h.h - 9, h.v - 3, kAnchor)) << "the outer box is not stroked";
}

TEST_F(Overlay, GridAndControlsOffDrawsNothingAndLeavesTheFlags) {
  select({{4, kCpPosition}});
  params_[P::kGridAndControls].bd.value = 0;
  ASSERT_EQ(draw(), PF_Err_NONE) << message_;
  EXPECT_EQ(last_flags_, 0);
  EXPECT_EQ(count(window_.picture(), kGrid) + count(window_.picture(), kControl) +
                count(window_.picture(), kAnchor),
            0);
}

TEST_F(Overlay, TheAboutPictureFillsItsControlInTheEffectControlsWindow) {
  params_[P::kGridAndControls].bd.value = 0;
  fxhost::WindowContext controls(*drawing_, PF_Window_EFFECT, 400, 100);
  PF_EventExtra e = event(PF_Event_DRAW);
  e.contextH = controls.handle();
  e.effect_win = {P::kAbout, PF_EA_CONTROL, {20, 30, 320, 90}};
  ASSERT_EQ(send(e), PF_Err_NONE) << message_;
  controls.end_event();
  EXPECT_EQ(e.evt_out_flags, PF_EO_HANDLED_EVENT);
  const fxhost::RgbaImage picture = controls.picture();
  const auto painted = [&](int x, int y) { return picture.at(x, y)[3] != 0; };
  EXPECT_TRUE(painted(20, 30) && painted(319, 89));
  EXPECT_FALSE(painted(19, 30) || painted(20, 29) || painted(320, 89) || painted(319, 90));

  // Another parameter's control is not the editor's.
  PF_EventExtra other = e;
  other.effect_win.index = P::kAbout + 1;
  other.evt_out_flags = 0;
  ASSERT_EQ(send(other), PF_Err_NONE) << message_;
  controls.end_event();
  EXPECT_EQ(other.evt_out_flags, 0);
}

TEST_F(Overlay, OtherEventKindsAreLeftAlone) {
  for (PF_EventType type : {PF_Event_NEW_CONTEXT, PF_Event_ACTIVATE, PF_Event_DEACTIVATE,
                            PF_Event_IDLE, PF_Event_KEYDOWN, PF_Event_MOUSE_EXITED}) {
    PF_EventExtra e = event(type);
    EXPECT_EQ(send(e), PF_Err_NONE) << type;
    EXPECT_EQ(e.evt_out_flags, 0) << type;
  }
  EXPECT_EQ(count(window_.picture(), kGrid), 0);
}

}  // namespace
