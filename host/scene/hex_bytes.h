#pragma once
// Bytes as text in a scene: two lower-case hexadecimal digits a byte.
#include <cstdint>
#include <string>
#include <vector>

namespace fxhost {

std::string to_hex(const std::vector<std::uint8_t>& bytes);
// Throws std::invalid_argument on a malformed text.
std::vector<std::uint8_t> from_hex(const std::string& text);

}  // namespace fxhost
