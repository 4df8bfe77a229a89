#include "host/scene/tiff_strips.h"

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "host/scene/jpeg_scans.h"
#include "host/scene/opened_tiff.h"

namespace fxhost {

namespace {

// The compression codes the check tells apart. Deflate has two: 8, the
// code TIFF gives it, and 32946, which writers used before it had one.
constexpr std::uint16_t kNoCompression = 1, kLzw = 5, kDeflate = 8, kEarlyDeflate = 32946,
                        kPackBits = 32773;

TiffLayout layout_of(TIFF* tiff) {
  TiffLayout layout;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
  layout.has_photometric = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric) != 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &layout.compression);
  layout.tiled = TIFFIsTiled(tiff) != 0;
  std::uint16_t planes = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planes);
  layout.separate_planes = planes == PLANARCONFIG_SEPARATE;
  if (layout.has_photometric && layout.photometric == PHOTOMETRIC_YCBCR)
    TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &layout.subsampling[0],
                          &layout.subsampling[1]);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &layout.inkset);
  std::uint16_t extras = 0;
  const std::uint16_t* kinds = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extras, &kinds) && extras > 0 && kinds)
    layout.first_extra = kinds[0];
  return layout;
}

// Each strip's decoded size and the size a strip may hold instead: the
// last strip of a plane may be written as long as the others, as libtiff
// takes it.
struct StripSize {
  std::uint64_t size, full;
};

StripSize strip_size(TIFF* tiff, std::uint32_t strip) {
  if (TIFFIsTiled(tiff)) {
    const std::uint64_t size = TIFFTileSize64(tiff);
    return {size, size};
  }
  const StripRows rows = strip_rows(tiff, strip);
  return {TIFFVStripSize64(tiff, rows.count), TIFFVStripSize64(tiff, rows.per_strip)};
}

// No Deflate writer makes a stream much longer than its data (a stored
// block costs 5 bytes in 65535), and libtiff reads no more of a strip than
// this either; past it a stream is junk, however long the strip claims to be.
std::uint64_t most_input(std::uint64_t most_output) { return most_output * 10 + 4096; }

// Empty when the Deflate stream at `at`, of at most `count` bytes, ends
// within them, its checksum right, having made `size.size` or `size.full`
// bytes; else what is wrong, said of the strip ("ends inside its Deflate
// stream").
std::string inflate_problem(TiffSource& source, std::uint64_t at, std::uint64_t count,
                            StripSize size, std::uint64_t& inflated) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return "is not inflated: zlib cannot start";
  const std::uint64_t most = std::max(size.size, size.full);
  const bool cut_off = count > most_input(most);
  count = std::min(count, most_input(most));
  std::vector<unsigned char> in(std::min<std::uint64_t>(count, 1 << 16)), out(1 << 16);
  std::uint64_t made = 0;
  int status = Z_OK;
  while (status == Z_OK && made <= most) {
    if (stream.avail_in == 0) {
      if (count == 0) break;
      const std::uint64_t piece = std::min<std::uint64_t>(count, in.size());
      if (source.read_at(at, in.data(), piece) != piece) break;
      at += piece;
      count -= piece;
      stream.next_in = in.data();
      stream.avail_in = uInt(piece);
    }
    // Never more than one byte past what the rows take.
    const std::uint64_t room = std::min<std::uint64_t>(out.size(), most + 1 - made);
    stream.next_out = out.data();
    stream.avail_out = uInt(room);
    status = inflate(&stream, Z_NO_FLUSH);
    made += room - stream.avail_out;
    if (status == Z_BUF_ERROR && stream.avail_in == 0) status = Z_OK;  // wants more input
  }
  const std::string reason = stream.msg ? stream.msg : "";
  inflateEnd(&stream);
  inflated += made;
  if (made > most)
    return "inflates to more than the " + std::to_string(most) + " bytes its rows take";
  if (status != Z_STREAM_END)
    return status != Z_OK ? "does not inflate: " + (reason.empty() ? "zlib error" : reason)
           : cut_off      ? "does not end its Deflate stream within the " +
                           std::to_string(most_input(most)) + " bytes its rows could need"
                     : "ends inside its Deflate stream";
  if (made != size.size && made != size.full)
    return "inflates to " + std::to_string(made) + " bytes, not the " + std::to_string(size.size) +
           " its rows take";
  return {};
}

// Whether most_decoded bounds what the compression makes of a byte.
bool bounded(std::uint16_t compression) {
  return compression == kNoCompression || compression == kPackBits || compression == kLzw;
}

// The most bytes `count` bytes of a strip can decode to, for the codes that
// bound it.
//  - Uncompressed, a strip's bytes are its samples.
//  - PackBits takes two bytes for a run of at most 128 bytes, and one byte
//    more than it makes for a literal run.
//  - An LZW code takes at least 9 bits and names a string of the table.
//    Each code read adds an entry one byte longer than one before it, so
//    the k-th code since the table was cleared names at most k bytes, and
//    as a code has at most 12 bits, none names more than 4096.
std::uint64_t most_decoded(std::uint16_t compression, std::uint64_t count) {
  switch (compression) {
    case kNoCompression:
      return count;
    case kPackBits:
      return count * 64;
    case kLzw: {
      const std::uint64_t codes = count * 8 / 9;
      return codes <= 4096 ? codes * (codes + 1) / 2 : codes * 4096;
    }
    default:
      return ~std::uint64_t(0);
  }
}

std::string compression_text(std::uint16_t compression) {
  switch (compression) {
    case kNoCompression:
      return "no compression";
    case kLzw:
      return "LZW";
    case kPackBits:
      return "PackBits";
    case kDeflate:
    case kEarlyDeflate:
      return "Deflate";
    case COMPRESSION_JPEG:
      return "JPEG";
    default:
      return "compression " + std::to_string(compression);
  }
}

// Strip `s` decoded a row at a time into `row`, up to the first row whose
// decoder reports damage: a strip cut short after its first rows costs
// those rows, however many it claims.
std::string decode_rows(OpenedTiff& file, std::uint32_t s, const StripNames& name,
                        unsigned char* row) {
  const StripRows rows = strip_rows(file.tiff(), s);
  for (std::uint32_t y = rows.first; y < rows.first + rows.count; ++y) {
    if (file.decode_row(row, y, rows.plane) < 0 || !file.damage().empty())
      return file.decode_failure(name(s));
  }
  return {};
}

// The part of a strip or tile decoded first, in bytes: most strips and
// tiles whole.
constexpr std::uint64_t kFirstPart = 1 << 20;

// Strip or tile `s`, of `size` bytes, decoded into `room` (which holds
// them) in parts that each start at its start, as libtiff decodes no other
// part of it: the first kFirstPart bytes, then four times as many each
// time, up to the first part whose decoder reports damage. A strip damaged
// early costs about four times the data before the damage, however many
// rows it claims; a sound one at most a third more than one decoding.
std::string decode_parts(OpenedTiff& file, std::uint32_t s, const StripNames& name,
                         std::uint64_t size, unsigned char* room) {
  TIFF* tiff = file.tiff();
  const bool tiled = TIFFIsTiled(tiff);
  // Whole rows, which libjpeg decodes no less of.
  const std::uint64_t row =
      std::max<std::uint64_t>(1, tiled ? TIFFTileRowSize64(tiff) : TIFFScanlineSize64(tiff));
  for (std::uint64_t part = kFirstPart;; part *= 4) {
    const std::uint64_t bytes = std::min(size, std::max(row, part / row * row));
    const tmsize_t made = file.decode_strip(s, room, tmsize_t(bytes));
    if (made < 0 || !file.damage().empty()) return file.decode_failure(name(s));
    if (bytes == size || std::uint64_t(made) < bytes) return {};
  }
}

// Each strip decoded by libtiff: empty when all decode whole, else the
// first that does not (that fails, or whose decoder reports damage), and
// why. A strip is decoded a row at a time where libtiff hands whole rows;
// else by decode_parts, into room for one strip made as it is written
// into, so that what a strip does not decode to takes no memory.
std::string decode_problem(OpenedTiff& file) {
  TIFF* tiff = file.tiff();
  const StripNames name = strip_names(tiff);
  const TiffLayout layout = layout_of(tiff);
  const bool ycbcr = layout.has_photometric && layout.photometric == PHOTOMETRIC_YCBCR;
  // Rows of RGB, which libjpeg makes of YCbCr as it decodes it; rows of
  // subsampled chroma are parts of rows of blocks.
  if (ycbcr && layout.compression == COMPRESSION_JPEG)
    TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  const bool by_rows = !layout.tiled && (!ycbcr || layout.compression == COMPRESSION_JPEG);
  const std::uint64_t room = by_rows        ? TIFFScanlineSize64(tiff)
                             : layout.tiled ? TIFFTileSize64(tiff)
                                            : TIFFStripSize64(tiff);
  if (room == 0) return "libtiff finds no size for its " + name.kind + "s: " + file.error();
  const std::unique_ptr<unsigned char[]> buffer(new unsigned char[std::size_t(room)]);
  for (std::uint32_t s = 0; s < name.strips; ++s) {
    file.forget_damage();
    std::string problem;
    if (layout.compression == COMPRESSION_JPEG) problem = jpeg_scans_problem(file, s, name);
    if (problem.empty())
      problem = by_rows ? decode_rows(file, s, name, buffer.get())
                        : decode_parts(file, s, name, strip_size(tiff, s).size, buffer.get());
    if (!problem.empty()) return problem;
  }
  return {};
}

// Whether OpenImageIO reads the layout's colour through libtiff's RGBA
// interface, which goes on past a strip it cannot decode: any colour but
// grey, RGB, a palette or inks (YCbCr, CIE L*a*b*).
bool read_past_damage(const TiffLayout& layout) {
  if (!layout.has_photometric) return false;
  switch (layout.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_PALETTE:
    case PHOTOMETRIC_SEPARATED:
      return false;
    default:
      return true;
  }
}

}  // namespace

std::string tiff_layout_text(const TiffLayout& layout) {
  std::string text;
  if (!layout.has_photometric) {
    text = "no photometric interpretation";
  } else {
    switch (layout.photometric) {
      case PHOTOMETRIC_MINISWHITE:
        text = "grey, white at zero";
        break;
      case PHOTOMETRIC_MINISBLACK:
        text = "grey";
        break;
      case PHOTOMETRIC_RGB:
        text = "RGB";
        break;
      case PHOTOMETRIC_PALETTE:
        text = "palette";
        break;
      case PHOTOMETRIC_SEPARATED:
        text = layout.inkset == INKSET_CMYK ? "CMYK" : "inks other than CMYK";
        break;
      case PHOTOMETRIC_YCBCR:
        text = "YCbCr subsampled " + std::to_string(layout.subsampling[0]) + " x " +
               std::to_string(layout.subsampling[1]);
        break;
      default:
        text = "photometric interpretation " + std::to_string(layout.photometric);
    }
  }
  const auto count = [](unsigned n, const std::string& what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  return text + ", " + count(layout.samples, "sample") + " of " + count(layout.bits, "bit") + ", " +
         (layout.tiled ? "tiles" : "strips") + (layout.separate_planes ? ", planes apart" : "") +
         ", " + compression_text(layout.compression);
}

bool tiff_layout_differs(const TiffLayout& layout, int bits, int channels, int photometric) {
  const bool palette = layout.has_photometric && layout.photometric == PHOTOMETRIC_PALETTE;
  if (layout.has_photometric && photometric >= 0 && photometric != layout.photometric) return true;
  if (!palette && bits != layout.bits) return true;
  return !palette && channels != layout.samples;
}

TiffStripCheck check_tiff_strips(const std::string& path) {
  TiffStripCheck check;
  OpenedTiff file(path);
  TIFF* tiff = file.tiff();
  TiffSource& source = file.source();
  const auto done = [&](std::string problem) {
    check.problem = std::move(problem);
    check.bytes_read = source.bytes_read;
    check.bytes_decoded = file.bytes_decoded();
    return check;
  };
  if (!tiff) return done({});
  const TiffLayout layout = layout_of(tiff);

  const StripNames name = strip_names(tiff);
  const std::string file_size = std::to_string(source.size) + " bytes";
  std::vector<std::uint64_t> offsets(name.strips), counts(name.strips);
  for (std::uint32_t s = 0; s < name.strips; ++s) {
    int failed = 0;
    offsets[s] = TIFFGetStrileOffsetWithErr(tiff, s, &failed);
    if (!failed) counts[s] = TIFFGetStrileByteCountWithErr(tiff, s, &failed);
    if (failed) return done("libtiff cannot find " + name(s) + ": " + file.error());
    if (counts[s] == 0) return done("it holds no bytes of " + name(s));
    if (offsets[s] >= source.size)
      return done("it ends before " + name(s) + ", after " + file_size);
    if (counts[s] > source.size - offsets[s])
      return done("it ends inside " + name(s) + ", after " + file_size);
  }
  const std::uint16_t compression = layout.compression;
  if (compression == kDeflate || compression == kEarlyDeflate) {
    for (std::uint32_t s = 0; s < name.strips; ++s) {
      const std::string problem =
          inflate_problem(source, offsets[s], counts[s], strip_size(tiff, s), check.bytes_inflated);
      if (!problem.empty()) return done(name(s) + " " + problem);
    }
    return done({});
  }
  if (!bounded(compression)) return done(decode_problem(file));
  for (std::uint32_t s = 0; s < name.strips; ++s) {
    const std::uint64_t rows = strip_size(tiff, s).size,
                        most = most_decoded(compression, counts[s]);
    if (most >= rows) continue;
    const std::string holds = name(s) + " holds " + std::to_string(counts[s]) + " bytes";
    const std::string rows_take = " the " + std::to_string(rows) + " its rows take";
    return done(compression == kNoCompression
                    ? holds + ", not" + rows_take
                    : holds + ", which " + compression_text(compression) + " decodes to " +
                          std::to_string(most) + " at the most, not" + rows_take);
  }
  // Bytes enough for their rows may still not decode to them.
  if (compression != kNoCompression && read_past_damage(layout)) return done(decode_problem(file));
  return done({});
}

std::optional<TiffLayout> read_tiff_layout(const std::string& path) {
  OpenedTiff file(path);
  if (!file.tiff()) return std::nullopt;
  return layout_of(file.tiff());
}

std::string tiff_decode_problem(const std::string& path) {
  OpenedTiff file(path);
  if (!file.tiff()) return "libtiff cannot open it: " + file.error();
  return decode_problem(file);
}

bool tiff_reads_as_rgba(const std::string& path) {
  OpenedTiff file(path);
  char message[1024] = "";
  TIFFRGBAImage image{};
  // Beginning picks the routine that puts the pixels: a layout it has none
  // for fails there.
  if (!file.tiff() || !TIFFRGBAImageOK(file.tiff(), message) ||
      !TIFFRGBAImageBegin(&image, file.tiff(), 1, message))
    return false;
  TIFFRGBAImageEnd(&image);
  return true;
}

void read_tiff_rgba(const std::string& path, int width, int height, float* argb) {
  OpenedTiff file(path);
  TIFF* tiff = file.tiff();
  if (!tiff) throw std::runtime_error("libtiff cannot open it: " + file.error());
  char message[1024] = "";
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 1, message))
    throw std::runtime_error(std::string("libtiff cannot read its pixels: ") + message);
  struct End {
    TIFFRGBAImage& image;
    ~End() { TIFFRGBAImageEnd(&image); }
  } end{image};
  if (image.width != std::uint32_t(width) || image.height != std::uint32_t(height))
    throw std::runtime_error("libtiff reads it as an image of another size");
  image.req_orientation = ORIENTATION_TOPLEFT;
  // A strip or a row of tiles at a time: each is decoded once.
  std::uint32_t band = 0;
  if (TIFFIsTiled(tiff))
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &band);
  else
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &band);
  band = std::clamp<std::uint32_t>(band, 1, std::uint32_t(height));
  std::vector<std::uint32_t> raster(std::size_t(width) * band);
  for (std::uint32_t y = 0; y < std::uint32_t(height); y += band) {
    const std::uint32_t rows = std::min(band, std::uint32_t(height) - y);
    image.row_offset = int(y);
    image.col_offset = 0;
    if (!TIFFRGBAImageGet(&image, raster.data(), std::uint32_t(width), rows))
      throw std::runtime_error(
          "libtiff cannot decode rows " + std::to_string(y + 1) + " to " +
          std::to_string(y + rows) + ": " +
          (file.error().empty() ? std::string("no reason given") : file.error()));
    file.count_decoded(std::uint64_t(width) * rows * 4);
    float* out = argb + std::size_t(y) * width * 4;
    for (std::size_t p = 0; p < std::size_t(width) * rows; ++p) {
      const std::uint32_t pixel = raster[p];
      out[p * 4] = float(TIFFGetA(pixel)) / 255.0f;
      out[p * 4 + 1] = float(TIFFGetR(pixel)) / 255.0f;
      out[p * 4 + 2] = float(TIFFGetG(pixel)) / 255.0f;
      out[p * 4 + 3] = float(TIFFGetB(pixel)) / 255.0f;
    }
  }
}

}  // namespace fxhost
