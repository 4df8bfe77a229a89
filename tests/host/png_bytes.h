#pragma once
// PNG files made byte by byte, for tests of what the host makes of their
// headers and data.
#include <cstdint>
#include <string>

// A PNG chunk: its length, type, data and CRC-32.
std::string png_chunk(const std::string& type, const std::string& data);

// A PNG of `width` x `height` pixels of the colour type and bit depth
// given, its image data `idat` (a palette of two colours where it needs
// one).
std::string png_file(std::uint32_t width, std::uint32_t height, int colour_type, int depth,
                     bool interlaced, const std::string& idat);

// `bytes` as one Deflate stream (zlib's, as a PNG's image data hold it).
std::string deflated(const std::string& bytes);
