/*
 * Reads an 8-bit TIFF's samples through libtiff into a caller's float buffer. read_tiff_samples
 * checks the file's size, channel count and bit depth against the caller's, then decodes each
 * strip or tile once into one reused buffer. block_of maps each strip or tile index to the pixels
 * and plane it covers, and the copy loop scatters its bytes, divided by 255, into the interleaved
 * output.
 */
#include "host/scene/tiff_samples.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "host/scene/opened_tiff.h"

namespace fxhost {

namespace {

// Where a strip's or tile's decoded samples go: `rows` rows of `columns`
// pixels from (x, y), of channel `plane`, or of every channel when the
// planes lie together.
struct Block {
  // A clipped edge tile still decodes full rows of tile_width pixels, so rows lie `stride` pixels
  // apart while only `columns` of them are copied.
  std::uint32_t x, y, columns, rows, stride;  // stride: pixels a row of the block holds
  int plane;                                  // -1: every channel
};

Block block_of(TIFF* tiff, std::uint32_t s, std::uint32_t width, std::uint32_t height, bool apart) {
  if (!TIFFIsTiled(tiff)) {
    const StripRows rows = strip_rows(tiff, s);
    return {0, rows.first, width, rows.count, width, apart ? int(rows.plane) : -1};
  }
  std::uint32_t tile_width = 0, tile_length = 0;
  TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tile_width);
  TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tile_length);
  // Tiles are numbered plane by plane, row by row: width 100, height 50, tiles 64 x 16 give across
  // 2, down 4, so tile 11 is plane 1, in_plane 3, x 64, y 16, with 36 columns.
  const std::uint32_t across = (width + tile_width - 1) / tile_width,
                      down = (height + tile_length - 1) / tile_length;
  const std::uint32_t in_plane = s % (across * down);
  const std::uint32_t x = in_plane % across * tile_width, y = in_plane / across * tile_length;
  return {x,
          y,
          std::min(tile_width, width - x),
          std::min(tile_length, height - y),
          tile_width,
          apart ? int(s / (across * down)) : -1};
}

}  // namespace

void read_tiff_samples(const std::string& path, int width, int height, int channels,
                       float* samples) {
  OpenedTiff file(path);
  TIFF* tiff = file.tiff();
  if (!tiff) throw std::runtime_error("libtiff cannot open it: " + file.error());
  std::uint32_t file_width = 0, file_height = 0;
  std::uint16_t bits = 0, file_channels = 0, planes = PLANARCONFIG_CONTIG;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &file_width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &file_height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &file_channels);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planes);
  if (file_width != std::uint32_t(width) || file_height != std::uint32_t(height) ||
      file_channels != channels || bits != 8)
    throw std::runtime_error("libtiff reads it as another image");
  const bool apart = planes == PLANARCONFIG_SEPARATE, tiled = TIFFIsTiled(tiff);
  const StripNames name = strip_names(tiff);
  // Room for one strip or tile, reused for every one.
  const tmsize_t room = tiled ? TIFFTileSize(tiff) : TIFFStripSize(tiff);
  if (room <= 0) throw std::runtime_error(file.decode_failure("its " + name.kind + "s"));
  const std::unique_ptr<unsigned char[]> decoded(new unsigned char[std::size_t(room)]);
  const int per_pixel = apart ? 1 : channels;
  for (std::uint32_t s = 0; s < name.strips; ++s) {
    // Cleared for each strip so that damage reported while decoding an earlier strip is not
    // charged to this one.
    file.forget_damage();
    const tmsize_t made = file.decode_strip(s, decoded.get(), room);
    if (made < 0 || !file.damage().empty()) throw std::runtime_error(file.decode_failure(name(s)));
    const Block b = block_of(tiff, s, file_width, file_height, apart);
    // The last row needs only its own columns, not a whole stride, so a clipped tile's shorter
    // last row still passes.
    if (std::uint64_t(made) <
        std::uint64_t(b.rows - 1) * b.stride * per_pixel + std::uint64_t(b.columns) * per_pixel)
      throw std::runtime_error("libtiff decodes " + name(s) + " to fewer bytes than its rows take");
    for (std::uint32_t row = 0; row < b.rows; ++row) {
      const unsigned char* in = decoded.get() + std::size_t(row) * b.stride * per_pixel;
      // The output holds `channels` samples a pixel; with planes apart each block fills only its
      // own plane's slot, and a pixel is complete once every plane's blocks are read.
      float* out = samples + (std::size_t(b.y + row) * file_width + b.x) * channels;
      for (std::uint32_t x = 0; x < b.columns; ++x)
        for (int c = 0; c < per_pixel; ++c)
          out[std::size_t(x) * channels + (apart ? b.plane : c)] =
              float(in[std::size_t(x) * per_pixel + c]) / 255.0f;
    }
  }
}

}  // namespace fxhost
