// The fingerprint of a layer's pixels and the check that tells whether the
// layer of "Displace Layer" changed, asking the host for its state tokens.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/plugin_error.h"
#include "effect_params.h"
#include "host/effect/param_ui.h"
#include "plugin/layer_change_check.h"
#include "plugin/layer_fingerprint.h"
#include "support/host_composition.h"
#include "support/named_case.h"
#include "surface/host_buffer_2d_array_accessor.h"

namespace tolvek {
namespace {

using P = EffectParamIndex;

TEST(LayerFingerprint, HashesWithCrc32Mpeg2) {
  const std::string check = "123456789";
  EXPECT_EQ(crc32_mpeg2(reinterpret_cast<const unsigned char*>(check.data()), check.size()),
            0x0376E6E7u);
  EXPECT_EQ(crc32_mpeg2(nullptr, 0), 0xFFFFFFFFu);
}

// Four-channel pixels of any depth in rows `pitch` bytes apart, every byte
// of row r holding the low byte of r + 1 and the bytes past a row's pixels
// 0xEE.
struct Layer {
  Layer(int bit_depth, std::uint64_t width, std::uint64_t height, std::uint64_t padding)
      : bit_depth(bit_depth),
        width(width),
        height(height),
        row_bytes(width * 4 *
                  (bit_depth == 0   ? 1
                   : bit_depth == 1 ? 2
                                    : 4)),
        pitch(row_bytes + padding),
        bytes(pitch * height, 0xEE) {
    for (std::uint64_t r = 0; r < height; ++r)
      std::memset(&bytes[r * pitch], int(r + 1), row_bytes);
  }
  unsigned char* row(std::uint64_t r) { return &bytes[r * pitch]; }
  template <typename T>
  HostBuffer2dArrayAccessor<T> view_as() {
    return HostBuffer2dArrayAccessor<T>(reinterpret_cast<T*>(bytes.data()), width, height, pitch,
                                        kFourChannels);
  }
  std::uint32_t fingerprint() {
    switch (bit_depth) {
      case 0:
        return layer_fingerprint(view_as<unsigned char>());
      case 1:
        return layer_fingerprint(view_as<unsigned short>());
      default:
        return layer_fingerprint(view_as<float>());
    }
  }
  // What the fingerprint must be: each word of row r holds that byte four
  // times, summed over the row's words with wrap-around, for rows 0, 3, ...
  std::uint32_t expected() const {
    std::vector<std::uint32_t> sums;
    for (std::uint64_t r = 0; r < height; r += 3)
      sums.push_back(std::uint32_t(row_bytes / 4) * (std::uint32_t((r + 1) & 0xFF) * 0x01010101u));
    return crc32_mpeg2(reinterpret_cast<const unsigned char*>(sums.data()), sums.size() * 4);
  }

  int bit_depth;
  std::uint64_t width, height, row_bytes, pitch;
  std::vector<unsigned char> bytes;
};

struct FingerprintCase {
  std::string name;
  int bit_depth;
  std::uint64_t width, height, padding;
};

class LayerFingerprintOf : public ::testing::TestWithParam<FingerprintCase> {};

TEST_P(LayerFingerprintOf, SumsTheWordsOfEveryThirdRowOnly) {
  const FingerprintCase& c = GetParam();
  Layer layer(c.bit_depth, c.width, c.height, c.padding);
  const std::uint32_t fingerprint = layer.fingerprint();
  EXPECT_EQ(fingerprint, layer.expected());

  // Rows between the sampled ones and the bytes past a row's pixels do not
  // count; a sampled row does.
  layer.row(1)[0] ^= 0xFF;
  layer.row(c.height - 1)[layer.row_bytes - 1] ^= 0xFF;  // the last row is never sampled here
  if (c.padding) layer.row(0)[layer.row_bytes] ^= 0xFF;
  EXPECT_EQ(layer.fingerprint(), fingerprint);
  layer.row(3)[layer.row_bytes - 1] ^= 0x01;
  EXPECT_NE(layer.fingerprint(), fingerprint);
}

INSTANTIATE_TEST_SUITE_P(Layers, LayerFingerprintOf,
                         ::testing::Values(FingerprintCase{"EightBitPadded", 0, 3, 8, 4},
                                           FingerprintCase{"SixteenBit", 1, 5, 8, 0},
                                           FingerprintCase{"FloatPadded", 2, 2, 11, 8},
                                           // Enough sampled rows to be summed on several threads.
                                           FingerprintCase{"TallEightBit", 0, 7, 3002, 4}),
                         CaseName());

TEST(LayerFingerprint, RowSumsWrapAround) {
  Layer layer(0, 3, 1, 0);
  std::memset(layer.row(0), 0xFF, layer.row_bytes);
  const std::uint32_t wrapped = 0xFFFFFFFDu;  // three words of all ones
  EXPECT_EQ(layer.fingerprint(),
            crc32_mpeg2(reinterpret_cast<const unsigned char*>(&wrapped), sizeof wrapped));
}

// The check on an in-process host with the deliverable's parameters, whose
// state tokens change when the effect updates a parameter's interface.
class LayerChangeCheckTest : public ::testing::Test {
 protected:
  LayerChangeCheckTest() { in_.current_time = 10; }
  // The host's token for "Displace Layer" moves on.
  void host_state_changes() {
    ASSERT_EQ(ui_.update(P::kDisplaceLayer, &params_.def(P::kDisplaceLayer)), PF_Err_NONE);
  }

  InProcessComposition in_process_;
  fxhost::HostServices& host_ = in_process_.services;
  fxhost::ParamUI& ui_ = host_.install<fxhost::ParamUI>();
  EffectParams params_{host_};
  PF_InData in_ = host_.in_data();
  LayerChangeCheck check_{P::kDisplaceLayer};
  Layer layer_{0, 4, 7, 4};
  HostBuffer2dArrayAccessor<unsigned char> view_ = layer_.view_as<unsigned char>();
};

TEST_F(LayerChangeCheckTest, NothingRecordedIsAChange) { EXPECT_TRUE(check_.changed(&in_, view_)); }

TEST_F(LayerChangeCheckTest, TheSameLayerAtTheSameTimeIsNoChange) {
  check_.record(&in_, view_);
  EXPECT_FALSE(check_.changed(&in_, view_));
  // At the same time only the host's token tells: pixels alone do not.
  layer_.row(0)[0] ^= 0xFF;
  EXPECT_FALSE(check_.changed(&in_, view_));
  EXPECT_TRUE(host_.suites().take_unreleased().empty());
}

TEST_F(LayerChangeCheckTest, AnotherDepthOrSizeIsAChange) {
  check_.record(&in_, view_);
  const HostBuffer2dArrayAccessor<unsigned short> deeper(
      reinterpret_cast<unsigned short*>(layer_.bytes.data()), 2, 7, layer_.pitch, kFourChannels);
  const HostBuffer2dArrayAccessor<unsigned char> narrower(layer_.bytes.data(), 3, 7, layer_.pitch,
                                                          kFourChannels);
  const HostBuffer2dArrayAccessor<unsigned char> shorter(layer_.bytes.data(), 4, 6, layer_.pitch,
                                                         kFourChannels);
  EXPECT_TRUE(check_.changed(&in_, deeper));
  EXPECT_TRUE(check_.changed(&in_, narrower));
  EXPECT_TRUE(check_.changed(&in_, shorter));
}

TEST_F(LayerChangeCheckTest, AtAnotherTimeTheFingerprintIsTakenAgain) {
  check_.record(&in_, view_);
  in_.current_time = 11;
  EXPECT_FALSE(check_.changed(&in_, view_));
  layer_.row(1)[0] ^= 0xFF;  // a row the fingerprint skips
  EXPECT_FALSE(check_.changed(&in_, view_));
  layer_.row(6)[0] ^= 0xFF;
  EXPECT_TRUE(check_.changed(&in_, view_));
  in_.current_time = 10;  // back at the recorded time, the token decides
  EXPECT_FALSE(check_.changed(&in_, view_));
}

TEST_F(LayerChangeCheckTest, TheHostsTokenDecidesOtherwise) {
  check_.record(&in_, view_);
  host_state_changes();
  EXPECT_TRUE(check_.changed(&in_, view_));
  check_.record(&in_, view_);
  EXPECT_FALSE(check_.changed(&in_, view_));
}

TEST_F(LayerChangeCheckTest, WithoutTheSuiteTheCodeIs516) {
  host_.suites().refuse(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3);
  try {
    check_.record(&in_, view_);
    ADD_FAILURE() << "recorded without the suite";
  } catch (PlainErrorCode code) {
    EXPECT_EQ(code, PF_Err_BAD_CALLBACK_PARAM);
  }
}

}  // namespace
}  // namespace tolvek
