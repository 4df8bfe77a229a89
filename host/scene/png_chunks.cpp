#include "host/scene/png_chunks.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace fxhost {

namespace {
constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t big_endian(const unsigned char* b) {
  return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

// A chunk type as text, its bytes shown only when they are letters.
std::string type_text(const unsigned char* type) {
  std::string text;
  for (int i = 0; i < 4; ++i)
    text += (type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z') ? char(type[i])
                                                                                     : '?';
  return text;
}
}  // namespace

std::string png_end_problem(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char head[8];
  if (!file.read(reinterpret_cast<char*>(head), sizeof head) ||
      std::memcmp(head, kSignature, sizeof kSignature) != 0)
    return {};
  file.seekg(0, std::ios::end);
  const std::uint64_t size = std::uint64_t(file.tellg());
  std::uint64_t at = sizeof kSignature;
  for (;;) {
    unsigned char chunk[8];  // length, type
    file.seekg(std::streamoff(at));
    if (!file.read(reinterpret_cast<char*>(chunk), sizeof chunk))
      return "the PNG file ends after " + std::to_string(at) + " bytes, before its IEND chunk";
    const std::uint64_t end = at + sizeof chunk + big_endian(chunk) + 4;  // data, then its CRC
    if (end > size)
      return "the PNG file ends inside its " + type_text(chunk + 4) + " chunk, after " +
             std::to_string(size) + " bytes";
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) return {};
    at = end;
  }
}

}  // namespace fxhost
