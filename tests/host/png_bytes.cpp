/*
 * Builds PNG files byte by byte: png_chunk frames data with its big-endian length and a CRC-32
 * over type plus data, png_file joins the signature, IHDR, a PLTE for colour type 3 only, one IDAT
 * and IEND, and deflated makes zlib data for the IDAT. Nothing checks the IDAT against the header.
 */
#include "png_bytes.h"

#include <zlib.h>

#include <stdexcept>

namespace {
// Most significant byte first: 258 gives the bytes 00 00 01 02.
std::string big_endian(std::uint32_t v) {
  return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
}  // namespace

std::string png_chunk(const std::string& type, const std::string& data) {
  const std::string typed = type + data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()));
  return big_endian(std::uint32_t(data.size())) + typed + big_endian(std::uint32_t(crc));
}

std::string png_file(std::uint32_t width, std::uint32_t height, int colour_type, int depth,
                     bool interlaced, const std::string& idat) {
  std::string file =
      "\x89PNG\r\n\x1a\n" +
      png_chunk("IHDR", big_endian(width) + big_endian(height) +
                            std::string{char(depth), char(colour_type), 0, 0, char(interlaced)});
  if (colour_type == 3) file += png_chunk("PLTE", std::string("\0\0\0\xff\xff\xff", 6));
  return file + png_chunk("IDAT", idat) + png_chunk("IEND", "");
}

std::string deflated(const std::string& bytes) {
  // compressBound leaves room for the worst case; compress2 then sets size to the bytes it wrote,
  // and the string is cut to that.
  uLongf size = compressBound(uLong(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()), 9) != Z_OK)
    throw std::runtime_error("not deflated");
  out.resize(size);
  return out;
}
