#pragma once
// JPEG pictures made by libjpeg, whole (each with its own tables), for the
// strips and tiles of TIFF files: of the size and coding a test needs, and
// with the headers other writers give them.
#include <cstdint>
#include <string>

struct JpegPicture {
  std::uint32_t width = 16, height = 16;
  int components = 1;  // 1: grey; 3: RGB, kept as RGB, as TIFF's RGB holds it
  bool progressive = false;
  bool arithmetic = false;  // coding, else Huffman's
  bool flat = false;        // every pixel mid grey, else smooth
  // The revision of the JFIF header written before grey, as major.minor.
  int jfif_major = 1, jfif_minor = 1;
  // The colour transform of an Adobe marker written after it; -1 for none.
  int adobe_transform = -1;
};

// The picture at a high quality; throws when libjpeg cannot make it.
std::string jpeg_picture(const JpegPicture& picture);
