/*
 * Writes a TIFF through libtiff with the caller's bytes stored as they are for each strip or tile,
 * so libtiff neither encodes them nor checks them against the tags. The tags go first because the
 * strip or tile count is derived from them; each chunk is then written in index order, and the
 * directory last.
 */
#include "raw_strips_tiff.h"

#include <tiffio.h>

#include <memory>
#include <stdexcept>

namespace {

// Lets unique_ptr call TIFFClose, so the file is closed on every throw as well as on return.
struct CloseTiff {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

}  // namespace

std::string raw_strips_tiff(const std::string& path, const RawStrips& layout,
                            const std::function<std::string(std::uint32_t strip)>& strip) {
  const std::unique_ptr<TIFF, CloseTiff> t(TIFFOpen(path.c_str(), "w"));
  if (!t) throw std::runtime_error("no TIFF written");
  TIFF* f = t.get();
  TIFFSetField(f, TIFFTAG_IMAGEWIDTH, layout.width);
  TIFFSetField(f, TIFFTAG_IMAGELENGTH, layout.height);
  TIFFSetField(f, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(f, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
  TIFFSetField(f, TIFFTAG_PHOTOMETRIC,
               layout.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(f, TIFFTAG_COMPRESSION, layout.compression);
  // A tile side of 0 means strips of layout.rows rows: rows 5 on a height of 16 gives 4 strips.
  const bool tiled = layout.tile > 0;
  if (tiled) {
    TIFFSetField(f, TIFFTAG_TILEWIDTH, layout.tile);
    TIFFSetField(f, TIFFTAG_TILELENGTH, layout.tile);
  } else {
    TIFFSetField(f, TIFFTAG_ROWSPERSTRIP, layout.rows);
  }
  const std::uint32_t count = tiled ? TIFFNumberOfTiles(f) : TIFFNumberOfStrips(f);
  for (std::uint32_t s = 0; s < count; ++s) {
    std::string bytes = strip(s);
    const tmsize_t size = tmsize_t(bytes.size());
    if ((tiled ? TIFFWriteRawTile(f, s, bytes.data(), size)
               : TIFFWriteRawStrip(f, s, bytes.data(), size)) != size)
      throw std::runtime_error("no strip written");
  }
  if (!TIFFWriteDirectory(f)) throw std::runtime_error("no directory written");
  return path;
}
