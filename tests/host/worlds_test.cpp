// Worlds the effect makes through the host, copies between worlds and the
// fast blur, at every depth.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "host/worlds/fast_blur.h"
#include "host/worlds/host_worlds.h"
#include "host/worlds/world_copy.h"
#include "host/worlds/world_pixels.h"
#include "support/host_composition.h"
#include "support/named_case.h"

namespace {

using fxhost::FloatPixel;

// A world of float pixels owned by the test, at `depth`.
struct OwnedWorld {
  // Rows are packed with no padding: rowbytes is width times four channels times the bytes per
  // channel, the same figure the buffer size is built from.
  OwnedWorld(int depth, A_long width, A_long height)
      : depth(depth), bytes(std::size_t(width) * height * 4 * fxhost::channel_bytes(depth)) {
    world.width = width;
    world.height = height;
    world.rowbytes = width * 4 * fxhost::channel_bytes(depth);
    world.data = bytes.data();
    // Any depth other than 8 or 16 takes the float format.
    world.pixel_format = depth == 8    ? PF_PixelFormat_ARGB32
                         : depth == 16 ? PF_PixelFormat_ARGB64
                                       : PF_PixelFormat_ARGB128;
  }
  // Reads and writes go through the host's pixel helpers, so each test compares float values at
  // every depth.
  FloatPixel at(A_long x, A_long y) const { return fxhost::read_pixel(world, depth, x, y); }
  void set(A_long x, A_long y, const FloatPixel& p) { fxhost::write_pixel(world, depth, x, y, p); }

  int depth;
  std::vector<float> bytes;  // over-sized for the smaller depths; float keeps it aligned
  // Value-initialised, so fields the constructor does not set stay zero.
  PF_EffectWorld world{};
};

// One level of the depth, for comparing what it rounded.
float level(int depth) { return depth == 8 ? 1.0f / 255 : depth == 16 ? 1.0f / 32768 : 1e-6f; }

// A box of radius r applied three times in one dimension.
std::vector<double> three_boxes(int r) {
  // Starts from a unit impulse and convolves it three times with a box of 2r + 1 taps of 1/(2r +
  // 1), so each pass adds 2r taps. For r = 1: [1/3, 1/3, 1/3], then [1, 2, 3, 2, 1]/9, then [1, 3,
  // 6, 7, 6, 3, 1]/27. For r = 0 the kernel stays [1].
  std::vector<double> kernel{1.0};
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<double> next(kernel.size() + 2 * r, 0.0);
    for (std::size_t i = 0; i < kernel.size(); ++i)
      for (int k = 0; k <= 2 * r; ++k) next[i + k] += kernel[i] / (2 * r + 1);
    kernel = next;
  }
  return kernel;
}

// One depth and requested radius, with the whole-pixel box radius the test expects; the 2.4 case
// expects a box of 2.
struct BlurCase {
  const char* name;
  int depth;
  double radius;
  int box;  // the whole-pixel radius the blur uses
};

class FastBlur : public ::testing::TestWithParam<BlurCase> {};

// The blur is checked as separable: the expected value at (x, y) is the one-dimensional kernel at
// the x offset times the kernel at the y offset.
TEST_P(FastBlur, ABrightPixelSpreadsAsThreeBoxPassesAcrossAndDown) {
  const BlurCase& c = GetParam();
  // With a box of at most 2 the reach is 6, so the spread stays four pixels clear of the edges and
  // border handling plays no part here.
  const A_long size = 21, centre = 10;
  OwnedWorld w(c.depth, size, size);
  w.set(centre, centre, {1, 1, 0.5f, 0});
  fxhost::fast_blur(w.world, c.radius, PF_MF_Alpha_PREMUL);
  const std::vector<double> k = three_boxes(c.box);
  // Half of the kernel's 1 + 6·box taps.
  const int reach = 3 * c.box;
  for (A_long y = 0; y < size; ++y)
    for (A_long x = 0; x < size; ++x) {
      const bool inside = std::abs(x - centre) <= reach && std::abs(y - centre) <= reach;
      // Shifts the offsets -reach..reach to kernel indices 0..6·box.
      const double weight = inside ? k[x - centre + reach] * k[y - centre + reach] : 0.0;
      const FloatPixel p = w.at(x, y);
      // One level of the depth is allowed for the rounding at 8 and 16 bits.
      ASSERT_NEAR(p[0], weight, level(c.depth)) << x << ", " << y;
      ASSERT_NEAR(p[2], 0.5 * weight, level(c.depth)) << x << ", " << y;
      // A channel that is zero everywhere must stay exactly zero.
      ASSERT_EQ(p[3], 0.0f);
    }
}

// The 7 x 5 field is smaller than the blur's reach, so the borders take part, and a constant field
// must still come back unchanged.
TEST_P(FastBlur, AnEvenFieldStaysAsItIs) {
  const BlurCase& c = GetParam();
  OwnedWorld w(c.depth, 7, 5);
  for (A_long y = 0; y < 5; ++y)
    for (A_long x = 0; x < 7; ++x) w.set(x, y, {0.75f, 0.5f, 0.25f, 0.125f});
  fxhost::fast_blur(w.world, c.radius, PF_MF_Alpha_PREMUL);
  for (A_long y = 0; y < 5; ++y)
    for (A_long x = 0; x < 7; ++x)
      for (int i = 0; i < 4; ++i)
        ASSERT_NEAR(w.at(x, y)[i], (FloatPixel{0.75f, 0.5f, 0.25f, 0.125f})[i], level(c.depth));
}

// With radius 0 the expected kernel is [1], so the single bright pixel must stay where it was.
INSTANTIATE_TEST_SUITE_P(DepthsAndRadii, FastBlur,
                         ::testing::Values(BlurCase{"EightBitRadius2", 8, 2.0, 2},
                                           BlurCase{"SixteenBitRadius1", 16, 1.0, 1},
                                           BlurCase{"FloatRadius2Point4", 32, 2.4, 2},
                                           BlurCase{"FloatRadius0LeavesIt", 32, 0.0, 0}),
                         CaseName());

// The first two pixels have zero in channel 0 but one in channel 1. Wherever the blurred result
// has any channel 0, channel 1 must stay near zero, so the colour under zero channel 0 must carry
// no weight.
TEST(FastBlurStraight, TransparentColourDoesNotBleedIn) {
  OwnedWorld w(32, 5, 1);
  for (A_long x = 0; x < 5; ++x)
    w.set(x, 0, x < 2 ? FloatPixel{0, 1, 0, 0} : FloatPixel{1, 0, 0, 1});
  fxhost::fast_blur(w.world, 1.0, PF_MF_Alpha_STRAIGHT);
  for (A_long x = 0; x < 5; ++x) {
    if (w.at(x, 0)[0] > 0) {
      EXPECT_NEAR(w.at(x, 0)[1], 0.0f, 1e-6f) << x;
    }
  }
}

// Values of 0 and 1 convert exactly between 8 bits and float, so the same-size copy can be
// compared exactly.
TEST(WorldCopy, ConvertsTheDepthAndSamplesAScaledCopyBetweenPixelCentres) {
  OwnedWorld src(8, 2, 1);
  src.set(0, 0, {1, 0, 0, 0});
  src.set(1, 0, {1, 1, 0, 0});
  OwnedWorld same(32, 2, 1), wide(32, 4, 1);
  ASSERT_TRUE(fxhost::copy_world(src.world, same.world, nullptr, nullptr, true));
  EXPECT_EQ(same.at(1, 0), (FloatPixel{1, 1, 0, 0}));
  ASSERT_TRUE(fxhost::copy_world(src.world, wide.world, nullptr, nullptr, true));
  // Centres 0.5 .. 3.5 of the wide copy sit at 0.25 .. 1.75 of the source.
  const float red[] = {0.0f, 0.25f, 0.75f, 1.0f};
  // Between the source centres 0.5 (value 0) and 1.5 (value 1), 0.75 gives 0.25 and 1.25 gives
  // 0.75; 0.25 and 1.75 lie outside both centres and take the nearer value, 0 and 1.
  for (A_long x = 0; x < 4; ++x) EXPECT_FLOAT_EQ(wide.at(x, 0)[1], red[x]) << x;
  // A rect of left, top, right, bottom whose right edge 3 passes the two-pixel source, so the copy
  // is refused.
  const PF_Rect outside{0, 0, 3, 1};
  EXPECT_FALSE(fxhost::copy_world(src.world, same.world, &outside, nullptr, false));
}

// Pairs each world type with the depth the host's world must report.
struct TypeCase {
  const char* name;
  AEGP_WorldType type;
  int depth;
};

// Installing HostWorlds gives the world suite to the in_data the tests take.
class HostWorldSuite : public ::testing::TestWithParam<TypeCase> {
 protected:
  InProcessComposition host;
  fxhost::HostWorlds& worlds = host.services.install<fxhost::HostWorlds>();
  PF_InData in = host.services.in_data();
};

// The world is made through version 3 and read through version 2, so both versions must work on
// the same store of worlds.
TEST_P(HostWorldSuite, AWorldMadeInOneVersionIsReadInTheOtherAndDisposedOnce) {
  AcquiredSuite<AEGP_WorldSuite3> v3(in, kAEGPWorldSuite, kAEGPWorldSuiteVersion3);
  AcquiredSuite<AEGP_WorldSuite2> v2(in, kAEGPWorldSuite, kAEGPWorldSuiteVersion2);
  ASSERT_TRUE(v3 && v2);
  AEGP_WorldH world = nullptr;
  ASSERT_EQ(v3->AEGP_New(host.plugin_id, GetParam().type, 5, 3, &world), 0);
  AEGP_WorldType type{};
  A_long width = 0, height = 0;
  A_u_long row_bytes = 0;
  v2->AEGP_GetType(world, &type);
  v2->AEGP_GetSize(world, &width, &height);
  v2->AEGP_GetRowBytes(world, &row_bytes);
  EXPECT_EQ(type, GetParam().type);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 3);
  // At least the packed row size; padding is allowed.
  EXPECT_GE(row_bytes, A_u_long(5 * 4 * fxhost::channel_bytes(GetParam().depth)));
  PF_Pixel8* base8 = nullptr;
  PF_Pixel16* base16 = nullptr;
  PF_PixelFloat* base32 = nullptr;
  v2->AEGP_GetBaseAddr8(world, &base8);
  v2->AEGP_GetBaseAddr16(world, &base16);
  v2->AEGP_GetBaseAddr32(world, &base32);
  // Only the base-address getter matching the world's depth may return a pointer.
  const std::array<bool, 3> given{base8 != nullptr, base16 != nullptr, base32 != nullptr};
  const std::array<bool, 3> expected{GetParam().depth == 8, GetParam().depth == 16,
                                     GetParam().depth == 32};
  EXPECT_EQ(given, expected);
  PF_EffectWorld description{};
  v2->AEGP_FillOutPFEffectWorld(world, &description);
  EXPECT_EQ(fxhost::world_depth(description), GetParam().depth);
  EXPECT_TRUE(description.data == base8 || description.data == base16 ||
              description.data == base32);

  // The host counts the worlds it holds, so the first dispose brings the count from 1 to 0.
  EXPECT_EQ(worlds.live(), 1u);
  EXPECT_EQ(v2->AEGP_Dispose(world), 0);
  EXPECT_EQ(worlds.live(), 0u);
  // A second dispose of the same handle is refused and logged as the only violation.
  EXPECT_EQ(v3->AEGP_Dispose(world), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(host.services.log().violations(),
            std::vector<std::string>{
                "AEGP_Dispose of a world the host did not make or already disposed"});
}

INSTANTIATE_TEST_SUITE_P(Types, HostWorldSuite,
                         ::testing::Values(TypeCase{"EightBit", AEGP_WorldType_8, 8},
                                           TypeCase{"SixteenBit", AEGP_WorldType_16, 16},
                                           TypeCase{"Float", AEGP_WorldType_32, 32}),
                         CaseName());

TEST(HostWorldSuiteIds, AWorldForAnIdTheHostNeverGaveIsRefused) {
  InProcessComposition host;
  host.services.install<fxhost::HostWorlds>();
  const PF_InData in = host.services.in_data();
  AcquiredSuite<AEGP_WorldSuite3> v3(in, kAEGPWorldSuite, kAEGPWorldSuiteVersion3);
  AEGP_WorldH world = nullptr;
  // An id the host never handed out must make AEGP_New fail and log one violation.
  EXPECT_NE(v3->AEGP_New(host.plugin_id + 50, AEGP_WorldType_8, 2, 2, &world), 0);
  EXPECT_EQ(host.services.log().violations().size(), 1u);
}

}  // namespace
