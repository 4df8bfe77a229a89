/*
 * Builds a 256-entry table once, holding each byte value's CRC after eight shift-and-XOR steps,
 * then updates the CRC one byte per table lookup.
 */
#include "surface/crc16.h"

#include <array>

namespace tolvek {

namespace {

using Crc16Table = std::array<std::uint16_t, 256>;

Crc16Table make_table() {
  Crc16Table table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::uint16_t crc = static_cast<std::uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    table[byte] = crc;
  }
  return table;
}

}  // namespace

std::uint16_t crc16_update(std::uint16_t crc, const unsigned char* bytes, std::size_t count) {
  // A function-local static is initialised only once, even when the first calls come from several
  // threads at the same time.
  static const Crc16Table table = make_table();
  // Each input byte is XORed into the CRC's high byte to pick a table entry, and the CRC shifted
  // left by eight takes that entry.
  for (std::size_t i = 0; i < count; ++i)
    crc = static_cast<std::uint16_t>((crc << 8) ^ table[((crc >> 8) ^ bytes[i]) & 0xFF]);
  return crc;
}

}  // namespace tolvek
