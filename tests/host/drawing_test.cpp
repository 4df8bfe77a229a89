// The drawing suites as an effect's overlay uses them: each call lands as
// pixels on the window's Cairo picture, and the host keeps the effect to its
// rules on the objects it makes.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/drawing/drawing.h"
#include "host/drawing/window_context.h"
#include "host/host.h"
#include "host/host_services.h"
#include "support/named_case.h"

namespace {

using fxhost::Drawing;
using fxhost::HostServices;
using fxhost::RgbaImage;
using fxhost::WindowContext;

// Where a 1-px rectangle outline of the window's pixel rect is stroked.
DRAWBOT_RectF32 shifted(const PF_Rect& r) {
  // Moves the corner by half a pixel so a 1-px pen centred on the outline covers whole pixels, and
  // turns right and bottom into width and height. For example, {1, 1, 5, 4} gives {1.5, 1.5, 4,
  // 3}, and its stroke fills columns 1 to 5 and rows 1 to 4, as the first test expects.
  return {r.left + 0.5f, r.top + 0.5f, static_cast<float>(r.right - r.left),
          static_cast<float>(r.bottom - r.top)};
}

// The picture's coverage, a row a string: '#' opaque, '+' partly covered,
// '.' untouched.
std::vector<std::string> coverage(const RgbaImage& picture) {
  std::vector<std::string> rows;
  for (int y = 0; y < picture.height; ++y) {
    std::string row;
    for (int x = 0; x < picture.width; ++x) {
      // Only alpha is read, so a pixel's colour never changes its character; index 3 is alpha
      // because the picture is stored as RGBA.
      const std::uint8_t alpha = picture.at(x, y)[3];
      row += alpha == 255 ? '#' : alpha ? '+' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

// Copies the four bytes so a test can compare a pixel with a literal vector in one EXPECT_EQ.
std::vector<std::uint8_t> rgba_at(const RgbaImage& picture, int x, int y) {
  return {picture.at(x, y), picture.at(x, y) + 4};
}

// Repeats `rgba` once per pixel in row order, so its length sets the bytes per pixel; every caller
// passes four.
RgbaImage filled(int width, int height, std::vector<std::uint8_t> rgba) {
  RgbaImage image{width, height, {}};
  for (int i = 0; i < width * height; ++i)
    image.pixels.insert(image.pixels.end(), rgba.begin(), rgba.end());
  return image;
}

constexpr DRAWBOT_ColorRGBA kRed{1, 0, 0, 1};

// An effect's view of one window: the suites acquired as a plug-in acquires
// them, and the window's supplier and surface. Open to the tables of calls
// below, which act as the effect.
class DrawingTest : public ::testing::Test {
 public:
  // Uses EXPECT rather than ASSERT because the fixture calls this in member initialisers and it
  // must return a value; on failure the returned pointer is null.
  template <typename Suite>
  const Suite* acquire(const char* name, std::int32_t version) {
    const void* suite = nullptr;
    EXPECT_EQ(host.in_data().pica_basicP->AcquireSuite(name, version, &suite), kSPNoError) << name;
    return static_cast<const Suite*>(suite);
  }

  // emplace destroys any window already open before making the new one, so a test can reopen for a
  // clean picture; attach then fetches the supplier and surface again for it.
  void open(int width, int height) {
    attach(window.emplace(drawing, PF_Window_COMP, width, height));
  }
  void open(const RgbaImage& background) {
    attach(window.emplace(drawing, PF_Window_COMP, background));
  }
  // Follows the chain an effect uses: window handle to drawing reference, then to supplier and
  // surface. A failed ASSERT here returns only from attach, and the fields stay as they were.
  void attach(WindowContext& w) {
    DRAWBOT_DrawRef draw_ref = nullptr;
    ASSERT_EQ(custom_ui->PF_GetDrawingReference(w.handle(), &draw_ref), PF_Err_NONE);
    ASSERT_EQ(draw->GetSupplier(draw_ref, &supplier), PF_Err_NONE);
    ASSERT_EQ(draw->GetSurface(draw_ref, &surface), PF_Err_NONE);
  }

  // Every pen is red, opaque and 1 px wide, which is what the coverage pictures in the tests
  // assume.
  DRAWBOT_PenRef pen() {
    DRAWBOT_PenRef made = nullptr;
    EXPECT_EQ(supplier_suite->NewPen(supplier, &kRed, 1.0f, &made), PF_Err_NONE);
    return made;
  }
  DRAWBOT_PathRef path() {
    DRAWBOT_PathRef made = nullptr;
    EXPECT_EQ(supplier_suite->NewPath(supplier, &made), PF_Err_NONE);
    return made;
  }
  // The row stride is width × 4 because each BGRA pixel is four bytes and rows are packed; the
  // bytes are straight alpha, not premultiplied.
  DRAWBOT_ImageRef image(int width, int height, const std::vector<std::uint8_t>& bgra) {
    DRAWBOT_ImageRef made = nullptr;
    EXPECT_EQ(
        supplier_suite->NewImageFromBuffer(supplier, width, height, width * 4,
                                           DRAWBOT_PixelLayout_32BGRA_Straight, bgra.data(), &made),
        PF_Err_NONE);
    return made;
  }
  void release(DRAWBOT_ObjectRef object) {
    EXPECT_EQ(supplier_suite->ReleaseObject(object), PF_Err_NONE);
  }

  // Strokes `build`'s path with a 1-px red pen and releases both.
  void stroke(const std::function<void(DRAWBOT_PathRef)>& build) {
    DRAWBOT_PenRef p = pen();
    DRAWBOT_PathRef steps = path();
    build(steps);
    EXPECT_EQ(surface_suite->StrokePath(surface, p, steps), PF_Err_NONE);
    release(steps);
    release(p);
  }
  void antialias(DRAWBOT_AntiAliasPolicy policy) {
    ASSERT_EQ(surface_suite->SetAntiAliasPolicy(surface, policy), PF_Err_NONE);
  }

  // Members initialise in declaration order, so `host` must come before `drawing` and the suite
  // pointers, which reach the host through its in_data.
  HostServices host;
  Drawing& drawing = host.install<Drawing>();
  const PF_EffectCustomUISuite1* custom_ui =
      acquire<PF_EffectCustomUISuite1>(kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1);
  const DRAWBOT_DrawSuite1* draw =
      acquire<DRAWBOT_DrawSuite1>(kDRAWBOTDrawSuite, kDRAWBOTDrawSuiteVersion1);
  const DRAWBOT_SupplierSuite1* supplier_suite =
      acquire<DRAWBOT_SupplierSuite1>(kDRAWBOTSupplierSuite, kDRAWBOTSupplierSuiteVersion1);
  const DRAWBOT_PathSuite1* path_suite =
      acquire<DRAWBOT_PathSuite1>(kDRAWBOTPathSuite, kDRAWBOTPathSuiteVersion1);
  const DRAWBOT_SurfaceSuite1* surface_suite =
      acquire<DRAWBOT_SurfaceSuite1>(kDRAWBOTSurfaceSuite, kDRAWBOTSurfaceSuiteVersion1);
  // Empty until open() is called, so `window->` is valid only after it.
  std::optional<WindowContext> window;
  // Both are null until attach() fills them for the open window.
  DRAWBOT_SupplierRef supplier = nullptr;
  DRAWBOT_SurfaceRef surface = nullptr;
};

TEST_F(DrawingTest, HardEdgedOnePixelStrokesCoverExactlyTheirPixels) {
  open(7, 6);
  // With hard edges a pixel is either fully covered or untouched, so the picture can be matched
  // exactly.
  antialias(DRAWBOT_AntiAliasPolicy_None);
  const DRAWBOT_RectF32 outline = shifted({1, 1, 5, 4});
  stroke([&](DRAWBOT_PathRef p) { path_suite->AddRect(p, &outline); });
  EXPECT_EQ(coverage(window->picture()), (std::vector<std::string>{
                                             ".......",
                                             ".#####.",
                                             ".#...#.",
                                             ".#...#.",
                                             ".#####.",
                                             ".......",
                                         }));
  // The corner pixel gets the pen's full red, read back in R, G, B, A order.
  EXPECT_EQ(rgba_at(window->picture(), 1, 1), (std::vector<std::uint8_t>{255, 0, 0, 255}));

  // Lines between integer points run along pixel edges: each covers the one
  // row (column) of pixels whose centres lie on the stroke's upper (left)
  // edge, up to the pixel that ends at its last point.
  open(7, 6);
  // Reopening gives a fresh, empty picture for the second half of the test.
  antialias(DRAWBOT_AntiAliasPolicy_None);
  stroke([&](DRAWBOT_PathRef p) {
    // From (1,2) to (4,2) the stroke spans y 1.5 to 2.5; row 1's centres at 1.5 lie on its upper
    // edge, and the centres 1.5, 2.5 and 3.5 give columns 1 to 3.
    path_suite->MoveTo(p, 1, 2);
    path_suite->LineTo(p, 4, 2);
    // MoveTo starts a new subpath, so nothing is drawn from (4,2) to (6,2); row 1 stays empty at
    // columns 4 and 5.
    path_suite->MoveTo(p, 6, 2);
    path_suite->LineTo(p, 6, 5);
  });
  EXPECT_EQ(coverage(window->picture()), (std::vector<std::string>{
                                             ".......",
                                             ".###...",
                                             ".....#.",
                                             ".....#.",
                                             ".....#.",
                                             ".......",
                                         }));
}

struct PaintCase {
  const char* name;
  DRAWBOT_RectF32 rect;
  DRAWBOT_AntiAliasPolicy policy;
};

// Each instance gets the fixture's window and suites plus one PaintCase.
class PaintRectTest : public DrawingTest, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(PaintRectTest, FillsExactlyItsRect) {
  open(7, 6);
  antialias(GetParam().policy);
  // 0.2, 0.4 and 0.6 of 255 give the 51, 102 and 153 checked below.
  const DRAWBOT_ColorRGBA color{0.2f, 0.4f, 0.6f, 1.0f};
  ASSERT_EQ(surface_suite->PaintRect(surface, &color, &GetParam().rect), PF_Err_NONE);
  const RgbaImage picture = window->picture();
  EXPECT_EQ(coverage(picture), (std::vector<std::string>{
                                   ".......",
                                   "..###..",
                                   "..###..",
                                   "..###..",
                                   "..###..",
                                   ".......",
                               }));
  // The top-left pixel of the block shows the colour exactly, with no blending in any case.
  EXPECT_EQ(rgba_at(picture, 2, 1), (std::vector<std::uint8_t>{51, 102, 153, 255}));
}

// The shifted case spans x 2.5 to 5.5 and y 1.5 to 5.5. With hard edges, pixels whose centres lie
// on its left and top edges are filled and those on its right and bottom edges are not, so it
// fills the same 3 × 4 block as the rect on pixel edges.
INSTANTIATE_TEST_SUITE_P(
    Rects, PaintRectTest,
    ::testing::Values(PaintCase{"OnPixelEdges", {2, 1, 3, 4}, DRAWBOT_AntiAliasPolicy(1)},
                      PaintCase{
                          "OnPixelEdgesHardEdged", {2, 1, 3, 4}, DRAWBOT_AntiAliasPolicy_None},
                      PaintCase{"HalfPixelShiftedHardEdged", shifted({2, 1, 5, 5}),
                                DRAWBOT_AntiAliasPolicy_None}),
    CaseName());

struct PolicyCase {
  const char* name;
  // Left empty, the test never calls SetAntiAliasPolicy, so it sees what a fresh surface does.
  std::optional<DRAWBOT_AntiAliasPolicy> policy;  // none set: the surface's default
  bool partly_covered_pixels;
};

class AntiAliasTest : public DrawingTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(AntiAliasTest, DecidesWhetherADiagonalHasSoftEdges) {
  open(7, 6);
  // Runs on a freshly opened window, so a policy set in an earlier case cannot carry over.
  if (GetParam().policy) antialias(*GetParam().policy);
  stroke([&](DRAWBOT_PathRef p) {
    path_suite->MoveTo(p, 0, 0);
    path_suite->LineTo(p, 6, 6);
  });
  int partly = 0, opaque = 0;
  for (const std::string& row : coverage(window->picture())) {
    partly += static_cast<int>(std::count(row.begin(), row.end(), '+'));
    opaque += static_cast<int>(std::count(row.begin(), row.end(), '#'));
  }
  // Exactly one kind of mark is expected. A soft-edged diagonal must have partly covered pixels
  // and no opaque ones; a hard-edged one must have opaque pixels and no partial ones.
  EXPECT_EQ(partly > 0, GetParam().partly_covered_pixels) << partly;
  EXPECT_EQ(opaque > 0, !GetParam().partly_covered_pixels) << opaque;
}

// The policy cast from 1 and the unset default are both expected to give soft edges.
INSTANTIATE_TEST_SUITE_P(Policies, AntiAliasTest,
                         ::testing::Values(PolicyCase{"None", DRAWBOT_AntiAliasPolicy_None, false},
                                           PolicyCase{"AnyOther", DRAWBOT_AntiAliasPolicy(1), true},
                                           PolicyCase{"NeverSet", std::nullopt, true}),
                         CaseName());

TEST_F(DrawingTest, ImageKeepsItsColoursOverTheFrameBeneath) {
  const std::vector<std::uint8_t> blue{0, 0, 255, 255};
  // The background is given in RGBA, so this is opaque blue.
  open(filled(6, 4, blue));
  // Blue, green, red, alpha: an opaque orange and a half-transparent red.
  const std::vector<std::uint8_t> bgra{10, 120, 250, 255, 0, 0, 255, 128};
  DRAWBOT_ImageRef picture = image(2, 1, bgra);
  const DRAWBOT_PointF32 origin{3, 2};
  // Drawn at full strength at (3,2), the 2 × 1 image covers pixels (3,2) and (4,2).
  ASSERT_EQ(surface_suite->DrawImage(surface, picture, &origin, 1.0f), PF_Err_NONE);
  const DRAWBOT_PointF32 faded_origin{0, 0};
  ASSERT_EQ(surface_suite->DrawImage(surface, picture, &faded_origin, 0.5f), PF_Err_NONE);
  // One image can be drawn twice before it is released.
  release(picture);

  const RgbaImage out = window->picture();
  // The BGRA bytes 10, 120, 250 come back as RGBA 250, 120, 10.
  EXPECT_EQ(rgba_at(out, 3, 2), (std::vector<std::uint8_t>{250, 120, 10, 255}));
  // Red at alpha 128/255 over opaque blue.
  const std::vector<std::uint8_t> mixed = rgba_at(out, 4, 2);
  // Red 255 at alpha 128/255 gives about 128 red, and the blue beneath keeps 255 × 127/255, about
  // 127.
  EXPECT_NEAR(mixed[0], 128, 1);
  EXPECT_EQ(mixed[1], 0);
  EXPECT_NEAR(mixed[2], 127, 1);
  EXPECT_EQ(mixed[3], 255);
  // The orange at half strength over blue.
  const std::vector<std::uint8_t> faded = rgba_at(out, 0, 0);
  // At opacity 0.5 the orange counts half: red 250 × 0.5 = 125, green 120 × 0.5 = 60, blue 10 ×
  // 0.5 + 255 × 0.5 = 132.5.
  EXPECT_NEAR(faded[0], 125, 1);
  EXPECT_NEAR(faded[1], 60, 1);
  EXPECT_NEAR(faded[2], 132, 1);
  EXPECT_EQ(faded[3], 255);
  // The pixels to each side of both drawn images stay pure blue, so each image lands only on its
  // own 2 × 1 area.
  for (const auto& [x, y] : {std::pair{2, 2}, {5, 2}, {3, 1}, {3, 3}, {0, 1}, {2, 0}})
    EXPECT_EQ(rgba_at(out, x, y), blue) << x << "," << y;
}

TEST_F(DrawingTest, PictureComesBackAsGivenAndAsPng) {
  RgbaImage frame = filled(3, 2, {40, 80, 120, 255});
  // Overwrites pixel 1 with a half-transparent orange and pixel 2 with a fully transparent grey.
  // Each RGBA pixel is 4 bytes, so the offsets are 4 and 8.
  std::memcpy(frame.pixels.data() + 4, std::vector<std::uint8_t>{200, 100, 50, 128}.data(), 4);
  std::memcpy(frame.pixels.data() + 8, std::vector<std::uint8_t>{9, 9, 9, 0}.data(), 4);
  open(frame);

  const RgbaImage picture = window->picture();
  ASSERT_EQ(picture.width, 3);
  ASSERT_EQ(picture.height, 2);
  EXPECT_EQ(rgba_at(picture, 0, 0), (std::vector<std::uint8_t>{40, 80, 120, 255}));
  // Premultiplied at alpha 128, a colour comes back within one step.
  const std::vector<std::uint8_t> half = rgba_at(picture, 1, 0);
  EXPECT_NEAR(half[0], 200, 1);
  EXPECT_NEAR(half[1], 100, 1);
  EXPECT_NEAR(half[2], 50, 1);
  EXPECT_EQ(half[3], 128);
  // Nothing shows through a transparent pixel, not even its colour.
  EXPECT_EQ(rgba_at(picture, 2, 0), (std::vector<std::uint8_t>{0, 0, 0, 0}));

  const std::string png = window->png();
  // Keeps a read position in the PNG bytes for Cairo's stream callback, which receives this struct
  // through its closure pointer.
  struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
  } reader{png};
  cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        // Fails the read instead of reading past the end when fewer bytes remain than Cairo asks
        // for.
        if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->bytes.data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  ASSERT_EQ(cairo_surface_status(decoded), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(decoded), 3);
  EXPECT_EQ(cairo_image_surface_get_height(decoded), 2);
  std::uint32_t words[2];
  // Cairo image data is native-endian 32-bit ARGB words, so comparing whole words does not depend
  // on byte order.
  std::memcpy(words, cairo_image_surface_get_data(decoded), sizeof words);
  // 0x28, 0x50 and 0x78 are 40, 80 and 120 under an alpha of 0xFF.
  EXPECT_EQ(words[0], 0xFF285078u);  // 40, 80, 120, opaque
  // Only alpha is checked for the half-transparent pixel, because Cairo's words hold premultiplied
  // colour.
  EXPECT_EQ(words[1] >> 24, 128u);
  cairo_surface_destroy(decoded);
}

TEST_F(DrawingTest, ObjectsLeftAtTheEndOfAnEventAreBreachesAndGone) {
  open(4, 4);
  DRAWBOT_PenRef kept_pen = pen();
  DRAWBOT_PathRef released_path = path();
  DRAWBOT_ImageRef kept_image = image(1, 1, {0, 0, 0, 255});
  // Only the path is released, so the event ends with one pen and one image still held.
  release(released_path);
  window->end_event();
  EXPECT_EQ(host.log().violations(),
            (std::vector<std::string>{"the draw event did not release DRAWBOT pen x1",
                                      "the draw event did not release DRAWBOT image x1"}));

  host.log().clear();
  // This path is made after the event ended and is never released, so it is the one the window
  // reports when it is reset below.
  DRAWBOT_PathRef outline = path();
  // After the event ended, the kept pen is no longer known: using or releasing anything from the
  // old event is refused.
  EXPECT_EQ(surface_suite->StrokePath(surface, kept_pen, outline), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(supplier_suite->ReleaseObject(kept_image), PF_Err_BAD_CALLBACK_PARAM);
  ASSERT_EQ(host.log().violations().size(), 2u);
  // Only the first report's wording is checked; the count above confirms the ReleaseObject call
  // was reported too.
  EXPECT_NE(host.log().violations()[0].find("StrokePath given an unknown DRAWBOT object"),
            std::string::npos);

  // A window closed without ending its event reports the same way.
  host.log().clear();
  window.reset();
  EXPECT_EQ(host.log().violations(),
            (std::vector<std::string>{"the draw event did not release DRAWBOT path x1"}));
}

// The objects an effect holds while it draws on the open window.
struct Held {
  DRAWBOT_PenRef pen;
  DRAWBOT_PathRef path;
  DRAWBOT_ImageRef image;
};

struct CallCase {
  const char* name;
  // The call performs one wrong use and returns its error; `breach` is the exact report it must
  // leave in the log.
  std::function<A_Err(DrawingTest&, const Held&)> call;
  const char* breach;
};

class WrongReferenceTest : public DrawingTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(WrongReferenceTest, IsRefusedAndReportedWithoutDrawing) {
  open(4, 4);
  const DRAWBOT_RectF32 whole{0, 0, 4, 4};
  const Held held{pen(), path(), image(1, 1, {0, 0, 255, 255})};
  // The path covers the whole window, so a stroke that got through would mark every pixel and fail
  // the check below.
  ASSERT_EQ(path_suite->AddRect(held.path, &whole), PF_Err_NONE);

  EXPECT_EQ(GetParam().call(*this, held), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(host.log().violations(), std::vector<std::string>{GetParam().breach});
  // An empty 4 × 4 picture shows that the refused call drew nothing.
  EXPECT_EQ(coverage(window->picture()), std::vector<std::string>(4, "...."));
}

constexpr DRAWBOT_PointF32 kOrigin{0, 0};
constexpr DRAWBOT_RectF32 kSquare{0, 0, 2, 2};

INSTANTIATE_TEST_SUITE_P(
    Calls, WrongReferenceTest,
    ::testing::Values(
        CallCase{"PathForPen",
                 [](DrawingTest& t, const Held& h) {
                   // The path is passed as the pen, so the host has to tell apart the kinds of
                   // objects its references name.
                   return t.surface_suite->StrokePath(t.surface, h.path, h.path);
                 },
                 "StrokePath given a path where a pen is expected"},
        CallCase{"ImageForPath",
                 [](DrawingTest& t, const Held& h) {
                   return t.surface_suite->StrokePath(t.surface, h.pen, h.image);
                 },
                 "StrokePath given an image where a path is expected"},
        CallCase{"PenForImage",
                 [](DrawingTest& t, const Held& h) {
                   return t.surface_suite->DrawImage(t.surface, h.pen, &kOrigin, 1.0f);
                 },
                 "DrawImage given a pen where an image is expected"},
        CallCase{"PenForPathToExtend",
                 [](DrawingTest& t, const Held& h) { return t.path_suite->MoveTo(h.pen, 1, 1); },
                 "MoveTo given a pen where a path is expected"},
        CallCase{"SupplierForSurface",
                 [](DrawingTest& t, const Held&) {
                   // Only the type is cast; the supplier stays a real live object, so the host's
                   // refusal rests on what kind of object it is.
                   return t.surface_suite->PaintRect(
                       reinterpret_cast<DRAWBOT_SurfaceRef>(t.supplier), &kRed, &kSquare);
                 },
                 "PaintRect given a supplier where a surface is expected"},
        CallCase{"SurfaceForSupplier",
                 [](DrawingTest& t, const Held&) {
                   DRAWBOT_PenRef made = nullptr;
                   return t.supplier_suite->NewPen(reinterpret_cast<DRAWBOT_SupplierRef>(t.surface),
                                                   &kRed, 1.0f, &made);
                 },
                 "NewPen given a surface where a supplier is expected"},
        CallCase{"SurfaceReleased",
                 [](DrawingTest& t, const Held&) {
                   // The surface belongs to the window, so an effect may not release it.
                   return t.supplier_suite->ReleaseObject(
                       reinterpret_cast<DRAWBOT_ObjectRef>(t.surface));
                 },
                 "ReleaseObject given the window's surface, which only the host lets go of"},
        CallCase{"PenUsedAfterRelease",
                 [](DrawingTest& t, const Held& h) {
                   // The release succeeds (checked inside release), so the stroke that follows
                   // uses a reference that is already gone.
                   t.release(h.pen);
                   return t.surface_suite->StrokePath(t.surface, h.pen, h.path);
                 },
                 "StrokePath given an unknown DRAWBOT object (never made, or released)"},
        CallCase{"ImageReleasedTwice",
                 [](DrawingTest& t, const Held& h) {
                   t.release(h.image);
                   return t.supplier_suite->ReleaseObject(h.image);
                 },
                 "ReleaseObject given an unknown DRAWBOT object (never made, or released)"},
        CallCase{"PathNeverMade",
                 [](DrawingTest& t, const Held&) {
                   // A reference the host never handed out must be refused without being read.
                   return t.path_suite->LineTo(reinterpret_cast<DRAWBOT_PathRef>(0x1230), 1, 1);
                 },
                 "LineTo given an unknown DRAWBOT object (never made, or released)"},
        CallCase{"ContextOfNoWindow",
                 [](DrawingTest& t, const Held&) {
                   // A context built locally with only a window type matches no open window.
                   PF_Context stranger{PF_Window_COMP};
                   DRAWBOT_DrawRef draw_ref = nullptr;
                   return t.custom_ui->PF_GetDrawingReference(&stranger, &draw_ref);
                 },
                 "PF_GetDrawingReference given a context of no open window"}),
    CaseName());

TEST_F(DrawingTest, EveryCallFailsOnDemandUnderItsName) {
  open(4, 4);
  const DRAWBOT_RectF32 whole{0, 0, 4, 4};
  const std::vector<std::uint8_t> white{255, 255, 255, 255};
  DRAWBOT_DrawRef draw_ref = nullptr;
  // Fetched before any fault is armed, so the later lambdas have a valid drawing reference to pass
  // on.
  ASSERT_EQ(custom_ui->PF_GetDrawingReference(window->handle(), &draw_ref), PF_Err_NONE);
  const Held held{pen(), path(), image(1, 1, white)};
  ASSERT_EQ(path_suite->AddRect(held.path, &whole), PF_Err_NONE);
  void* made = nullptr;
  const std::vector<std::pair<const char*, std::function<A_Err()>>> calls{
      {"PF_GetDrawingReference",
       [&] { return custom_ui->PF_GetDrawingReference(window->handle(), &draw_ref); }},
      {"GetSupplier", [&] { return draw->GetSupplier(draw_ref, &supplier); }},
      {"GetSurface", [&] { return draw->GetSurface(draw_ref, &surface); }},
      {"NewPen",
       [&] {
         return supplier_suite->NewPen(supplier, &kRed, 1.0f,
                                       reinterpret_cast<DRAWBOT_PenRef*>(&made));
       }},
      {"NewPath",
       [&] {
         return supplier_suite->NewPath(supplier, reinterpret_cast<DRAWBOT_PathRef*>(&made));
       }},
      {"NewImageFromBuffer",
       [&] {
         return supplier_suite->NewImageFromBuffer(
             supplier, 1, 1, 4, DRAWBOT_PixelLayout_32BGRA_Straight, white.data(),
             reinterpret_cast<DRAWBOT_ImageRef*>(&made));
       }},
      {"ReleaseObject", [&] { return supplier_suite->ReleaseObject(held.image); }},
      {"MoveTo", [&] { return path_suite->MoveTo(held.path, 0, 0); }},
      {"LineTo", [&] { return path_suite->LineTo(held.path, 3, 3); }},
      {"AddRect", [&] { return path_suite->AddRect(held.path, &whole); }},
      {"StrokePath", [&] { return surface_suite->StrokePath(surface, held.pen, held.path); }},
      {"PaintRect", [&] { return surface_suite->PaintRect(surface, &kRed, &whole); }},
      {"DrawImage", [&] { return surface_suite->DrawImage(surface, held.image, &kOrigin, 1.0f); }},
      {"SetAntiAliasPolicy",
       [&] { return surface_suite->SetAntiAliasPolicy(surface, DRAWBOT_AntiAliasPolicy_None); }},
  };
  for (const auto& [name, call] : calls) {
    // Each call's fault is armed just before that call, so every call in the list is the one that
    // fails with its name's error.
    host.faults().arm(name, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(call(), PF_Err_OUT_OF_MEMORY) << name;
  }
  // Still null, so no creator writes an object into its output when it fails.
  EXPECT_EQ(made, nullptr);
  // A failure the host injected is not the effect's fault, so nothing is reported.
  EXPECT_TRUE(host.log().violations().empty());
  EXPECT_EQ(coverage(window->picture()), std::vector<std::string>(4, "...."));
  release(held.pen);
  release(held.path);
  // The armed ReleaseObject failed, so the image is still live and this release is still needed.
  release(held.image);
}

TEST(DrawingHost, AnEventDrawsOnTheWindowItsRecordNames) {
  HostServices host;
  WindowContext window(host.install<Drawing>(), PF_Window_COMP, 4, 3);
  // Written the way a plug-in's entry point would draw on a DRAW event: it finds the window only
  // through the event's context handle.
  const fxhost::EntryFunction overlay = [](PF_Cmd, PF_InData* in_data, PF_OutData*, PF_ParamDef**,
                                           PF_LayerDef*, void* extra) {
    const SPBasicSuite* basic = in_data->pica_basicP;
    const void* ui = nullptr;
    const void* draw = nullptr;
    const void* surface = nullptr;
    basic->AcquireSuite(kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1, &ui);
    basic->AcquireSuite(kDRAWBOTDrawSuite, kDRAWBOTDrawSuiteVersion1, &draw);
    basic->AcquireSuite(kDRAWBOTSurfaceSuite, kDRAWBOTSurfaceSuiteVersion1, &surface);
    DRAWBOT_DrawRef draw_ref = nullptr;
    DRAWBOT_SurfaceRef surface_ref = nullptr;
    A_Err err = static_cast<const PF_EffectCustomUISuite1*>(ui)->PF_GetDrawingReference(
        static_cast<PF_EventExtra*>(extra)->contextH, &draw_ref);
    // Each step runs only if the one before succeeded, so the first error is the one returned.
    if (!err)
      err = static_cast<const DRAWBOT_DrawSuite1*>(draw)->GetSurface(draw_ref, &surface_ref);
    // x 1, y 1, width 2, height 1: columns 1 and 2 of row 1.
    const DRAWBOT_RectF32 rect{1, 1, 2, 1};
    if (!err)
      err =
          static_cast<const DRAWBOT_SurfaceSuite1*>(surface)->PaintRect(surface_ref, &kRed, &rect);
    // Every suite is released on every path, including after an error, since all three acquires
    // come before any step can fail.
    basic->ReleaseSuite(kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1);
    basic->ReleaseSuite(kDRAWBOTDrawSuite, kDRAWBOTDrawSuiteVersion1);
    basic->ReleaseSuite(kDRAWBOTSurfaceSuite, kDRAWBOTSurfaceSuiteVersion1);
    return err;
  };
  PF_EventExtra extra{};
  extra.contextH = window.handle();
  extra.e_type = PF_Event_DRAW;
  EXPECT_EQ(host.call(overlay, PF_Cmd_EVENT, nullptr, nullptr, &extra).err, PF_Err_NONE);
  // No pen, path or image was made, and the surface is the host's own, so ending the event leaves
  // no report.
  window.end_event();
  EXPECT_TRUE(host.log().violations().empty());
  EXPECT_EQ(coverage(window.picture()), (std::vector<std::string>{"....", ".##.", "...."}));
}

// Unlike HostServices above, a host loaded with a plug-in must offer the five drawing suites
// without any install call.
TEST(DrawingHost, ALoadedHostServesTheDrawingSuites) {
  fxhost::Host host(TEST_PLUGIN);
  const SPBasicSuite* basic = host.in_data().pica_basicP;
  for (const auto& [name, version] :
       {std::pair{kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1},
        {kDRAWBOTDrawSuite, kDRAWBOTDrawSuiteVersion1},
        {kDRAWBOTSupplierSuite, kDRAWBOTSupplierSuiteVersion1},
        {kDRAWBOTSurfaceSuite, kDRAWBOTSurfaceSuiteVersion1},
        {kDRAWBOTPathSuite, kDRAWBOTPathSuiteVersion1}}) {
    const void* suite = nullptr;
    EXPECT_EQ(basic->AcquireSuite(name, version, &suite), kSPNoError) << name;
    EXPECT_NE(suite, nullptr) << name;
    basic->ReleaseSuite(name, version);
  }
  // The window comes from the loaded host's own drawing area, and a layer window keeps its layer
  // type.
  WindowContext window(host.services().area<Drawing>(), PF_Window_LAYER, 2, 2);
  EXPECT_EQ(window.handle()->w_type, PF_Window_LAYER);
}

}  // namespace
