/*
 * Encodes a JpegPicture with libjpeg into an in-memory JPEG and returns its bytes. libjpeg errors
 * surface as std::runtime_error through fail, and the compressor and its output buffer are
 * released on the normal and the throwing path alike. All settings come before
 * jpeg_start_compress, and the hand-made Adobe marker comes after it and before the first row.
 */
#include "jpeg_pictures.h"

// libjpeg's header needs the C library's FILE and size_t declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

// libjpeg's errors, as exceptions: the picture is made in the test's own
// code, compiled for exceptions, up to the libjpeg call that fails.
[[noreturn]] void fail(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, message);
  throw std::runtime_error(std::string("libjpeg: ") + message);
}

}  // namespace

std::string jpeg_picture(const JpegPicture& p) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  // libjpeg's default exit would end the process; throwing instead lets the catch below free what
  // was made.
  errors.error_exit = fail;
  unsigned char* made = nullptr;
  unsigned long size = 0;
  std::string bytes;
  try {
    jpeg_create_compress(&info);
    // libjpeg allocates the output into made and sets size; both are read after
    // jpeg_finish_compress, and made is freed with std::free.
    jpeg_mem_dest(&info, &made, &size);
    info.image_width = p.width;
    info.image_height = p.height;
    info.input_components = p.components;
    info.in_color_space = p.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    // Without this, RGB input is stored as YCbCr.
    if (p.components == 3) jpeg_set_colorspace(&info, JCS_RGB);
    info.write_JFIF_header = p.components == 1;
    info.JFIF_major_version = UINT8(p.jfif_major);
    info.JFIF_minor_version = UINT8(p.jfif_minor);
    info.write_Adobe_marker = FALSE;
    if (p.progressive) jpeg_simple_progression(&info);
    info.arith_code = p.arithmetic;
    jpeg_start_compress(&info, TRUE);
    if (p.adobe_transform >= 0) {
      // Its name, version 100, no flags, then the transform.
      const JOCTET adobe[12] = {'A', 'd', 'o', 'b', 'e', 0,
                                100, 0,   0,   0,   0,   JOCTET(p.adobe_transform)};
      jpeg_write_marker(&info, JPEG_APP0 + 14, adobe, sizeof adobe);
    }
    std::vector<JSAMPLE> row(std::size_t(p.width) * p.components);
    while (info.next_scanline < info.image_height) {
      const std::uint32_t y = info.next_scanline;
      // Channel c of pixel x in row y is (2x + 3y + 40c) mod 200 + 20, so it runs from 20 to 219;
      // for RGB at x = 1, c = 2, y = 0 it is 82 + 20 = 102.
      for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = p.flat
                     ? 128
                     : JSAMPLE((i / p.components * 2 + y * 3 + i % p.components * 40) % 200 + 20);
      JSAMPROW rows[] = {row.data()};
      jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    bytes.assign(reinterpret_cast<const char*>(made), size);
  } catch (...) {
    jpeg_destroy_compress(&info);
    std::free(made);
    throw;
  }
  jpeg_destroy_compress(&info);
  std::free(made);
  return bytes;
}
