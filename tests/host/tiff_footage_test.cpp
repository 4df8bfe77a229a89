// TIFF footage as other programs write it: every layout the image library
// reads is read by the host to the pixels of its PNG twin, to within a
// step of the twin's depth, and without a word from the libraries.
// Colour stored unassociated with alpha is multiplied by it once, in the
// partial tiles at the right and bottom edges too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/scene/image_file.h"
#include "temp_folder.h"
#include "tiff_variants.h"

namespace {

class TiffFootage : public ::testing::TestWithParam<TiffVariant> {};

TEST_P(TiffFootage, ReadsAsItsPngTwin) {
  const TiffVariant& v = GetParam();
  const std::string folder = new_folder("tiff_footage_");
  const std::string tiff = folder + "/image.tif", png = folder + "/twin.png";
  write_tiff_variant(v, tiff, png);
  testing::internal::CaptureStderr();
  std::shared_ptr<fxhost::LayerPixels> read, twin;
  try {
    read = fxhost::read_image_file(tiff);
    twin = fxhost::read_image_file(png);
  } catch (const std::runtime_error& e) {
    ADD_FAILURE() << e.what();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(read && twin);
  ASSERT_EQ(read->width(), kVariantWidth);
  ASSERT_EQ(read->height(), kVariantHeight);
  const PF_EffectWorld a = read->world(32), b = twin->world(32);
  const auto* p = static_cast<const float*>(a.data);
  const auto* q = static_cast<const float*>(b.data);
  const double step = twin_step(v);
  double worst = 0;
  std::size_t worst_at = 0;
  for (std::size_t i = 0; i < std::size_t(kVariantWidth) * kVariantHeight * 4; ++i)
    if (std::abs(double(p[i]) - q[i]) > worst) {
      worst = std::abs(double(p[i]) - q[i]);
      worst_at = i;
    }
  const std::size_t pixel = worst_at / 4;
  EXPECT_LE(worst, step) << worst / twin_step(v) << " steps off at x " << pixel % kVariantWidth
                         << ", y " << pixel / kVariantWidth << ", channel " << worst_at % 4
                         << " (alpha first)";
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiffFootage, ::testing::ValuesIn(tiff_variants()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
