/*
 * Turns bytes into text, two lower-case hexadecimal digits per byte, and back; reading takes
 * either case and throws std::invalid_argument on a bad length or character.
 */
#include "host/scene/hex_bytes.h"

#include <stdexcept>

namespace fxhost {

std::string to_hex(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // The high four bits come first, so byte 0x3c becomes "3c".
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

std::vector<std::uint8_t> from_hex(const std::string& text) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument("not a hexadecimal digit");
  };
  // An odd length is refused before anything is allocated or parsed.
  if (text.size() % 2) throw std::invalid_argument("odd number of hexadecimal digits");
  std::vector<std::uint8_t> bytes(text.size() / 2);
  // Byte i takes digits 2i and 2i+1, high first: "3C" gives 3 << 4 | 12 = 60.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(nibble(text[2 * i]) << 4 | nibble(text[2 * i + 1]));
  return bytes;
}

}  // namespace fxhost
