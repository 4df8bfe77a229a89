/*
 * Checks the 16-bit checksum helper against fixed expected values, each run from kCrc16Start
 * through crc_of. It also checks that a running value can be carried between chunks: two
 * consecutive calls give the same result as one call over the whole input.
 */
#include "surface/crc16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/named_case.h"

namespace {

// One update from the start value over the string's bytes, so the empty case pins what an update
// over zero bytes returns.
std::uint16_t crc_of(const std::string& text) {
  return tolvek::crc16_update(tolvek::kCrc16Start,
                              reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

struct CrcCase {
  const char* name;
  std::string input;
  std::uint16_t expected;
};

class Crc16 : public ::testing::TestWithParam<CrcCase> {};

TEST_P(Crc16, OfKnownInput) { EXPECT_EQ(crc_of(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Cases, Crc16,
                         ::testing::Values(CrcCase{"check_string", "123456789", 0x29B1},
                                           CrcCase{"empty", "", 0xFFFF},
                                           CrcCase{"letter_a", "A", 0xB915},
                                           CrcCase{"zero_byte", std::string(1, '\0'), 0xE1F0}),
                         CaseName());

TEST(Crc16, FedInPiecesEqualsTheWhole) {
  const std::string head = "12345", tail = "6789";
  // The checksum of the first five bytes becomes the start value for the last four, and the result
  // must equal the check-string result.
  const std::uint16_t crc = crc_of(head);
  EXPECT_EQ(
      tolvek::crc16_update(crc, reinterpret_cast<const unsigned char*>(tail.data()), tail.size()),
      0x29B1);
}

}  // namespace
