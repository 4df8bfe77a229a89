// Views of the host's layer worlds and the blurred copy of a layer, made in
// the simulated host's worlds with its copy and fast blur.
#include <gtest/gtest.h>

#include <cstring>
#include <variant>
#include <vector>

#include "core/plugin_error.h"
#include "host/composition/layer_pixels.h"
#include "host/worlds/fast_blur.h"
#include "host/worlds/host_worlds.h"
#include "host/worlds/world_pixels.h"
#include "plugin/ae_pixel_data_2d_accessor.h"
#include "plugin/ae_world_2d_accessor.h"
#include "support/host_composition.h"
#include "support/named_case.h"

namespace tolvek {
namespace {

// A layer with a bright square in one corner, so that a blur shows.
fxhost::LayerPixels corner_layer(A_long width, A_long height) {
  // Four floats per pixel in ARGB order, all zero to start.
  std::vector<float> argb(std::size_t(width) * height * 4, 0.0f);
  // Fills the top-left quarter in every channel: for 12 x 8 that is a 6 x 4 square, so its edges
  // give a blur something to spread.
  for (A_long y = 0; y < height / 2; ++y)
    for (A_long x = 0; x < width / 2; ++x)
      for (int c = 0; c < 4; ++c) argb[(std::size_t(y) * width + x) * 4 + c] = 1.0f;
  return fxhost::LayerPixels(width, height, std::move(argb));
}

// The pixels of a world, row by row without the padding.
std::vector<std::uint8_t> pixels_of(const void* data, std::uint64_t row_bytes, A_long width,
                                    A_long height, int depth) {
  // Bytes in one unpadded row: width × 4 channels × the bytes of one channel at this depth.
  const std::size_t row = std::size_t(width) * 4 * fxhost::channel_bytes(depth);
  std::vector<std::uint8_t> bytes;
  for (A_long y = 0; y < height; ++y) {
    // Rows are stepped by the world's `row_bytes`, so any padding past each row's pixels is
    // skipped.
    const auto* first = static_cast<const std::uint8_t*>(data) + y * row_bytes;
    bytes.insert(bytes.end(), first, first + row);
  }
  return bytes;
}

// The layer blurred by the host's own blur with `radius`, for comparison.
std::vector<std::uint8_t> blurred_by_the_host(const fxhost::LayerPixels& layer, int depth,
                                              double radius) {
  // The world's data is pointed at a packed copy before blurring, so the blur works on the copy
  // and the layer's own pixels stay as they were.
  PF_EffectWorld world = layer.world(depth);
  std::vector<std::uint8_t> copy =
      pixels_of(world.data, world.rowbytes, world.width, world.height, depth);
  world.data = copy.data();
  fxhost::fast_blur(world, radius, PF_MF_Alpha_PREMUL);
  return copy;
}

struct DepthCase {
  const char* name;
  int depth;
  // Holds 0, 1 and 2 for 8-bit, 16-bit and float in the instantiation below.
  int kind;  // bit-depth index
};

class PixelViews : public ::testing::TestWithParam<DepthCase> {
 protected:
  InProcessComposition host_;
  // These members depend on `host_` and are initialised in declaration order, so `host_` has to
  // stay declared first.
  fxhost::HostWorlds& worlds_ = host_.services.install<fxhost::HostWorlds>();
  PF_InData in_ = host_.services.in_data();
  fxhost::LayerPixels layer_ = corner_layer(12, 8);
};

TEST_P(PixelViews, ALayerShowsItsPixelsInItsOwnDepth) {
  PF_EffectWorld world = layer_.world(GetParam().depth);
  // The view wraps the host's world as it is, so the pointer it returns must be the world's own
  // data pointer.
  const AePixelData2dAccessor view(&in_, &world);
  const PixelPointer data = view.get_data();
  EXPECT_EQ(get_pixel_depth_kind(data), GetParam().kind);
  // Whichever pointer type the variant holds is turned into `void*`, so it can be compared with
  // the world's data.
  EXPECT_EQ(std::visit([](auto* p) { return static_cast<void*>(p); }, data), world.data);
  EXPECT_EQ(view.get_width(), 12u);
  EXPECT_EQ(view.get_height(), 8u);
  EXPECT_EQ(view.get_row_pitch(), static_cast<std::uint64_t>(world.rowbytes));
  EXPECT_EQ(view.get_channel_layout(), 2);
}

TEST_P(PixelViews, TheBlurredCopyIsTheLayerBlurredInItsSizeAndDepthAndGoesWithItsLastHolder) {
  const int depth = GetParam().depth;
  PF_EffectWorld world = layer_.world(depth);
  std::shared_ptr<AeWorld2dAccessor> copy =
      make_blurred_layer_accessor(host_.plugin_id, &in_, &world, 2.0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(get_pixel_depth_kind(copy->get_data()), GetParam().kind);
  EXPECT_EQ(copy->get_width(), 12u);
  EXPECT_EQ(copy->get_height(), 8u);
  const void* data =
      std::visit([](auto* p) { return static_cast<const void*>(p); }, copy->get_data());
  EXPECT_EQ(pixels_of(data, copy->get_row_pitch(), 12, 8, depth),
            blurred_by_the_host(layer_, depth, 2.0));
  // Together with the line before, this shows the copy was really blurred: the corner square makes
  // blurred pixels differ from the layer's.
  EXPECT_NE(pixels_of(data, copy->get_row_pitch(), 12, 8, depth),
            pixels_of(world.data, world.rowbytes, 12, 8, depth));

  // The copy's world is disposed only when its last shared holder goes: one world stays live after
  // the first reset and none after the second.
  std::shared_ptr<AeWorld2dAccessor> second = copy;
  copy.reset();
  EXPECT_EQ(worlds_.live(), 1u);
  second.reset();
  EXPECT_EQ(worlds_.live(), 0u);
  // No suite may still be acquired and no host rule may have been broken once the world is gone.
  EXPECT_TRUE(host_.services.suites().take_unreleased().empty());
  EXPECT_EQ(host_.services.log().violations(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Depths, PixelViews,
                         ::testing::Values(DepthCase{"EightBit", 8, 0},
                                           DepthCase{"SixteenBit", 16, 1},
                                           DepthCase{"Float", 32, 2}),
                         CaseName());

// The blur radius is the amount scaled by the horizontal downsample: at half resolution 6 becomes
// 3, and at a third 3 becomes 1.
TEST(BlurredCopy, TheRadiusIsTheAmountInFullResolutionPixels) {
  const struct {
    const char* name;
    PF_RationalScale downsample;
    double amount;
    double radius;
  } cases[] = {
      {"full resolution", {1, 1}, 2.0, 2.0},
      {"half resolution", {1, 2}, 6.0, 3.0},
      {"a third", {1, 3}, 3.0, 1.0},
  };
  const fxhost::LayerPixels layer = corner_layer(16, 16);
  for (const auto& c : cases) {
    // A fresh host for each case, so neither worlds nor downsample settings carry over between
    // cases.
    InProcessComposition host;
    host.services.install<fxhost::HostWorlds>();
    PF_InData in = host.services.in_data();
    in.downsample_x = c.downsample;
    PF_EffectWorld world = layer.world(32);
    const auto copy = make_blurred_layer_accessor(host.plugin_id, &in, &world, c.amount);
    // A float world yields a `float*` alternative; `std::get` throws if the copy came back at any
    // other depth.
    const void* data = std::get<float*>(copy->get_data());
    EXPECT_EQ(pixels_of(data, copy->get_row_pitch(), 16, 16, 32),
              blurred_by_the_host(layer, 32, c.radius))
        << c.name;
  }
}

TEST(BlurredCopy, AFailingStepDisposesTheNewWorld) {
  // Each step fails in turn. The error must come out as a PFErrException and the world already
  // made must be disposed, leaving no live world and no unreleased suite.
  for (const char* step : {"copy_hq", "AEGP_FastBlur"}) {
    InProcessComposition host;
    fxhost::HostWorlds& worlds = host.services.install<fxhost::HostWorlds>();
    host.services.faults().arm(step, PF_Err_OUT_OF_MEMORY);
    PF_InData in = host.services.in_data();
    const fxhost::LayerPixels layer = corner_layer(4, 4);
    PF_EffectWorld world = layer.world(16);
    try {
      make_blurred_layer_accessor(host.plugin_id, &in, &world, 2.0);
      ADD_FAILURE() << step << ": no throw";
    } catch (const PFErrException& error) {
      EXPECT_EQ(error.code(), PF_Err_OUT_OF_MEMORY) << step;
    }
    EXPECT_EQ(worlds.live(), 0u) << step;
    EXPECT_TRUE(host.services.suites().take_unreleased().empty()) << step;
  }
}

TEST(BlurredCopy, WithoutTheWorldSuiteTheCodeIs516) {
  // HostWorlds is never installed here, so the accessor fails with a PlainErrorCode rather than a
  // PFErrException.
  InProcessComposition host;
  PF_InData in = host.services.in_data();
  const fxhost::LayerPixels layer = corner_layer(4, 4);
  PF_EffectWorld world = layer.world(8);
  try {
    make_blurred_layer_accessor(host.plugin_id, &in, &world, 2.0);
    FAIL() << "no throw";
  } catch (PlainErrorCode code) {
    EXPECT_EQ(code, PF_Err_BAD_CALLBACK_PARAM);
  }
}

}  // namespace
}  // namespace tolvek
