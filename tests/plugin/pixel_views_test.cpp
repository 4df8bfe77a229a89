// Views of host worlds and the blurred copy of a layer, over stand-ins of
// the host's pixel callbacks, World suite and world copy.
#include <gtest/gtest.h>

#include <variant>

#include "core/plugin_error.h"
#include "plugin/ae_pixel_data_2d_accessor.h"
#include "plugin/ae_world_2d_accessor.h"
#include "support/named_case.h"
#include "world_stand_in.h"

namespace tolvek {
namespace {

struct DepthCase {
  const char* name;
  PF_PixelFormat format;
  int depth;
};

class PixelViews : public ::testing::TestWithParam<DepthCase> {
 protected:
  fxhost::HostServices host_;
  WorldStandIn worlds_{host_};
};

TEST_P(PixelViews, ALayerShowsItsPixelsInItsOwnDepth) {
  TestWorld layer(6, 4, GetParam().format);
  const AePixelData2dAccessor view(worlds_.in_data(), layer.get());
  const PixelPointer data = view.get_data();
  EXPECT_EQ(get_pixel_depth_kind(data), GetParam().depth);
  EXPECT_EQ(std::visit([](auto* p) { return static_cast<void*>(p); }, data), layer.get()->data);
  EXPECT_EQ(view.get_width(), 6u);
  EXPECT_EQ(view.get_height(), 4u);
  EXPECT_EQ(view.get_row_pitch(), static_cast<std::uint64_t>(layer.get()->rowbytes));
  EXPECT_EQ(view.get_channel_layout(), 2);
}

TEST_P(PixelViews, TheBlurredCopyHasTheLayersSizeDepthAndPixelsAndGoesWithItsLastHolder) {
  TestWorld layer(6, 4, GetParam().format);
  std::shared_ptr<AeWorld2dAccessor> copy =
      make_blurred_layer_accessor(7, worlds_.in_data(), layer.get(), 3.0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(get_pixel_depth_kind(copy->get_data()), GetParam().depth);
  EXPECT_EQ(copy->get_width(), 6u);
  EXPECT_EQ(copy->get_height(), 4u);
  EXPECT_EQ(copy->get_row_pitch(), static_cast<std::uint64_t>(layer.get()->rowbytes));
  EXPECT_EQ(worlds_.blurred(), layer.bytes()) << "the layer is copied before the blur";
  ASSERT_EQ(worlds_.blurs().size(), 1u);
  EXPECT_EQ(worlds_.blurs()[0].mode, PF_MF_Alpha_PREMUL);
  EXPECT_EQ(worlds_.blurs()[0].quality, PF_Quality_HI);

  std::shared_ptr<AeWorld2dAccessor> second = copy;
  copy.reset();
  EXPECT_EQ(worlds_.disposed(), 0);
  second.reset();
  EXPECT_EQ(worlds_.disposed(), 1);
  EXPECT_TRUE(host_.suites().take_unreleased().empty());
}

INSTANTIATE_TEST_SUITE_P(Depths, PixelViews,
                         ::testing::Values(DepthCase{"EightBit", PF_PixelFormat_ARGB32, 0},
                                           DepthCase{"SixteenBit", PF_PixelFormat_ARGB64, 1},
                                           DepthCase{"Float", PF_PixelFormat_ARGB128, 2}),
                         CaseName());

TEST(BlurredCopy, TheRadiusIsTheAmountInFullResolutionPixels) {
  const struct {
    const char* name;
    PF_RationalScale downsample;
    double amount;
    double radius;
  } cases[] = {
      {"full resolution", {1, 1}, 10.0, 10.0},
      {"half resolution", {1, 2}, 10.0, 5.0},
      {"a third", {1, 3}, 4.5, 1.5},
  };
  for (const auto& c : cases) {
    fxhost::HostServices host;
    WorldStandIn worlds(host);
    worlds.in_data()->downsample_x = c.downsample;
    TestWorld layer(4, 4, PF_PixelFormat_ARGB32);
    make_blurred_layer_accessor(7, worlds.in_data(), layer.get(), c.amount);
    ASSERT_EQ(worlds.blurs().size(), 1u) << c.name;
    EXPECT_DOUBLE_EQ(worlds.blurs()[0].radius, c.radius) << c.name;
  }
}

TEST(BlurredCopy, AFailingBlurDisposesTheNewWorld) {
  fxhost::HostServices host;
  WorldStandIn worlds(host);
  worlds.blur_error = PF_Err_OUT_OF_MEMORY;
  TestWorld layer(4, 4, PF_PixelFormat_ARGB64);
  try {
    make_blurred_layer_accessor(7, worlds.in_data(), layer.get(), 2.0);
    FAIL() << "no throw";
  } catch (const PFErrException& error) {
    EXPECT_EQ(error.code(), PF_Err_OUT_OF_MEMORY);
  }
  EXPECT_EQ(worlds.made(), 1);
  EXPECT_EQ(worlds.disposed(), 1);
  EXPECT_TRUE(host.suites().take_unreleased().empty());
}

TEST(BlurredCopy, WithoutTheWorldSuiteTheCodeIs516) {
  fxhost::HostServices host;
  PF_InData in = host.in_data();
  TestWorld layer(4, 4, PF_PixelFormat_ARGB32);
  PF_UtilCallbacks utils = *in.utils;
  utils.get_pixel_data8 = [](PF_EffectWorld* w, void*, PF_Pixel8** p) {
    *p = static_cast<PF_Pixel8*>(w->data);
    return PF_Err{PF_Err_NONE};
  };
  utils.get_pixel_data16 = [](PF_EffectWorld*, void*, PF_Pixel16** p) {
    *p = nullptr;
    return PF_Err{PF_Err_NONE};
  };
  in.utils = &utils;
  try {
    make_blurred_layer_accessor(7, &in, layer.get(), 2.0);
    FAIL() << "no throw";
  } catch (PlainErrorCode code) {
    EXPECT_EQ(code, PF_Err_BAD_CALLBACK_PARAM);
  }
}

}  // namespace
}  // namespace tolvek
