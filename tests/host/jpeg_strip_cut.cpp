/*
 * Writes a TIFF whose one JPEG strip or tile is cut a set number of bytes past the header of its
 * first scan. The whole data comes from one of two sources. One is libtiff's codec, written to a
 * temporary file and read back raw with the shared JPEG tables. The other is jpeg_picture, as a
 * progressive image with its own tables. The cut data then goes raw into a new TIFF with the same
 * layout tags from set_layout, and each failing libtiff step throws through check.
 */
#include "jpeg_strip_cut.h"

#include <tiffio.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "jpeg_pictures.h"

namespace {

struct CloseTiff {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

void check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("libtiff: " + what);
}

// The tags of the image, all but its strip's.
void set_layout(TIFF* t, std::uint32_t side, bool tiled) {
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, side);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
  if (tiled) {
    TIFFSetField(t, TIFFTAG_TILEWIDTH, side);
    TIFFSetField(t, TIFFTAG_TILELENGTH, side);
  } else {
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, side);
  }
}

// The strip of a whole image, mid grey, made by libtiff's JPEG codec, and
// the tables it shares with any other.
void write_whole_strip(const std::string& path, std::uint32_t side, bool tiled, std::string& strip,
                       std::string& tables) {
  const std::string whole = path + ".whole";
  {
    // The inner scope closes the file, writing it out, before it is reopened for reading.
    const std::unique_ptr<TIFF, CloseTiff> t(TIFFOpen(whole.c_str(), "w"));
    check(bool(t), "cannot write " + whole);
    set_layout(t.get(), side, tiled);
    if (tiled) {
      std::vector<unsigned char> tile(std::size_t(side) * side, 128);
      check(TIFFWriteTile(t.get(), tile.data(), 0, 0, 0, 0) > 0, "tile not written");
    } else {
      std::vector<unsigned char> row(side, 128);
      for (std::uint32_t y = 0; y < side; ++y)
        check(TIFFWriteScanline(t.get(), row.data(), y, 0) > 0, "row not written");
    }
  }
  {
    const std::unique_ptr<TIFF, CloseTiff> t(TIFFOpen(whole.c_str(), "r"));
    check(bool(t), "cannot read " + whole);
    // This is the raw size libtiff recorded for the strip or tile, and the read must return
    // exactly that many bytes.
    strip.resize(std::size_t(TIFFGetStrileByteCount(t.get(), 0)));
    const tmsize_t size = tmsize_t(strip.size());
    check((tiled ? TIFFReadRawTile(t.get(), 0, strip.data(), size)
                 : TIFFReadRawStrip(t.get(), 0, strip.data(), size)) == size,
          "strip not read");
    std::uint32_t tables_size = 0;
    void* bytes = nullptr;
    // The tables belong to the open TIFF, so they are copied before it closes.
    check(TIFFGetField(t.get(), TIFFTAG_JPEGTABLES, &tables_size, &bytes) != 0, "no JPEG tables");
    tables.assign(static_cast<const char*>(bytes), tables_size);
  }
  std::remove(whole.c_str());
}

}  // namespace

void write_jpeg_strip_cut(const std::string& path, std::uint32_t side, std::size_t kept, bool tiled,
                          bool progressive) {
  std::string strip, tables;
  if (progressive)
    strip = jpeg_picture({side, side, 1, true});
  else
    write_whole_strip(path, side, tiled, strip, tables);
  // The scan header: its marker, then its length (which counts itself).
  const std::size_t scan = strip.find("\xff\xda");
  check(scan != std::string::npos && scan + 4 <= strip.size(), "no scan in the strip");
  // The length is big-endian and counts its own two bytes: 0x00, 0x0A gives 10, so the header ends
  // 2 + 10 bytes past the marker.
  const std::size_t header = std::size_t(static_cast<unsigned char>(strip[scan + 2])) << 8 |
                             static_cast<unsigned char>(strip[scan + 3]);
  // What remains is the marker, the scan header and kept bytes of coded data.
  strip.resize(scan + 2 + header + kept);
  const std::unique_ptr<TIFF, CloseTiff> t(TIFFOpen(path.c_str(), "w"));
  check(bool(t), "cannot write " + path);
  set_layout(t.get(), side, tiled);
  // Only libtiff's strip relies on shared tables; the progressive picture carries its own.
  if (!tables.empty())
    TIFFSetField(t.get(), TIFFTAG_JPEGTABLES, std::uint32_t(tables.size()), tables.data());
  const tmsize_t size = tmsize_t(strip.size());
  check((tiled ? TIFFWriteRawTile(t.get(), 0, strip.data(), size)
               : TIFFWriteRawStrip(t.get(), 0, strip.data(), size)) == size,
        "strip not written");
  check(TIFFWriteDirectory(t.get()) != 0, "directory not written");
}
