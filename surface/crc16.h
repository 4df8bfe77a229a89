#pragma once
// CRC-16/CCITT-FALSE: polynomial 0x1021, start 0xFFFF, most significant bit
// first, no reflection, no final XOR. Fed in pieces, it gives the CRC of the
// concatenation.
#include <cstddef>
#include <cstdint>

namespace tolvek {

constexpr std::uint16_t kCrc16Start = 0xFFFF;

std::uint16_t crc16_update(std::uint16_t crc, const unsigned char* bytes, std::size_t count);

}  // namespace tolvek
