#include "tiff_variants.h"

#include <OpenImageIO/imageio.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kW = kVariantWidth, kH = kVariantHeight;

// The straight value of channel `c` at (x, y), in steps of `most` (255 or
// 65535): scattered colours, and an alpha that goes from 0 to all.
long colour_value(int x, int y, int c, long most) {
  const long v = (x * 37 + y * 91 + c * 53 + (x * y) % 7) % 256;
  return most == 255 ? v : v * 256 + ((x * 13 + y * 5 + c * 29) & 255);
}
long alpha_value(int x, int y, long most) {
  const long a = (x * 7 + y * 11) % 18 * 15;
  return most == 255 ? a : a * 256 + ((x + y) & 255) * (a != 0);
}

bool is_alpha(const TiffVariant& v, int c) {
  return v.alpha != TiffAlpha::kNone && c == v.channels - 1;
}

// The steps of the twin, and of the TIFF but for float and 1 bit.
long most_of(const TiffVariant& v) { return v.bits == 16 ? 65535 : 255; }

// The sample of a 1-bit image at (x, y): scattered.
long bit_value(int x, int y) { return colour_value(x, y, 0, 255) >> 7; }

// A ramp from 0 at `along` 0 to 255 at `length` - 1.
long ramp(int along, int length) { return along * 255L / (length - 1); }

// JPEG's samples: smooth, each channel a ramp across the image in a
// direction of its own, alpha one of them too, so that JPEG's loss on them
// (chroma subsampled included) is a few steps, far less than a colour
// taken for alpha, or multiplied by it twice, would be off.
long diagonal(int x, int y, int direction) {
  const int across = direction & 1 ? kW - 1 - x : x, down = direction & 2 ? kH - 1 - y : y;
  return ramp(across + down, kW + kH - 1);
}
long smooth_value(int x, int y, int c) { return 64 + diagonal(x, y, c) / 2; }
// Half opaque where the first colour is at its brightest.
long smooth_alpha(int x, int y) { return diagonal(x, y, 2); }

bool jpeg(const TiffVariant& v) { return v.compression == COMPRESSION_JPEG; }

long alpha_of(const TiffVariant& v, int x, int y) {
  return jpeg(v) ? smooth_alpha(x, y) : alpha_value(x, y, most_of(v));
}

long straight(const TiffVariant& v, int x, int y, int c) {
  if (v.bits == 1) return bit_value(x, y) * 255;
  if (is_alpha(v, c)) return alpha_of(v, x, y);
  return jpeg(v) ? smooth_value(x, y, c) : colour_value(x, y, c, most_of(v));
}

// The sample the TIFF holds, in [0, 1] for float and in steps otherwise.
double stored(const TiffVariant& v, int x, int y, int c) {
  if (v.bits == 1) return double(bit_value(x, y));
  const long most = most_of(v);
  const long s = straight(v, x, y, c);
  if (v.alpha != TiffAlpha::kAssociated || is_alpha(v, c))
    return v.bits == 32 ? double(float(s) / float(most)) : double(s);
  const long a = alpha_of(v, x, y);
  if (v.bits == 32) return double((float(s) / float(most)) * (float(a) / float(most)));
  return std::floor(double(s) * double(a) / double(most) + 0.5);
}

struct CloseTiff {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

void check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("libtiff: " + what);
}

// Samples of the file's type, in the machine's order; libtiff turns them
// into the file's order as it writes them.
void put_sample(std::vector<unsigned char>& bytes, const TiffVariant& v, double value) {
  if (v.bits == 8) {
    bytes.push_back(static_cast<unsigned char>(value));
  } else if (v.bits == 16) {
    const auto s = static_cast<std::uint16_t>(value);
    const auto* b = reinterpret_cast<const unsigned char*>(&s);
    bytes.insert(bytes.end(), b, b + 2);
  } else {
    const auto f = static_cast<float>(value);
    const auto* b = reinterpret_cast<const unsigned char*>(&f);
    bytes.insert(bytes.end(), b, b + 4);
  }
}

// The rows [y0, y1) of the columns [x0, x1) of `plane` (every channel of
// contiguous samples for -1), padded to `width` columns: with zeros, or
// for JPEG with the pixels at the image's edge, as its writers pad a block,
// so that the edge does not ring through a tile.
std::vector<unsigned char> samples(const TiffVariant& v, int plane, int x0, int x1, int y0, int y1,
                                   int width) {
  std::vector<unsigned char> bytes;
  const int first = plane < 0 ? 0 : plane, last = plane < 0 ? v.channels : plane + 1;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x0 + width; ++x)
      for (int c = first; c < last; ++c)
        put_sample(bytes, v,
                   x < x1 && x < kW && y < kH ? stored(v, x, y, c)
                   : jpeg(v) ? stored(v, std::min(x, kW - 1), std::min(y, kH - 1), c)
                             : 0.0);
  return bytes;
}

// One grey channel of a bit a pixel, the first pixel in the highest bit
// of each byte, each row in whole bytes.
void write_bits(TIFF* t, const TiffVariant& v) {
  const int row_bytes = (kW + 7) / 8;
  for (int strip = 0; strip * v.rows < kH; ++strip) {
    const int y0 = strip * v.rows, y1 = std::min(kH, y0 + v.rows);
    std::vector<unsigned char> bytes(std::size_t(row_bytes) * (y1 - y0));
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kW; ++x)
        if (bit_value(x, y) != 0) bytes[std::size_t(y - y0) * row_bytes + x / 8] |= 0x80 >> x % 8;
    check(TIFFWriteEncodedStrip(t, std::uint32_t(strip), bytes.data(), tmsize_t(bytes.size())) >= 0,
          "strip not written");
  }
}

void write_plain(TIFF* t, const TiffVariant& v) {
  if (v.bits == 1) return write_bits(t, v);
  const int planes = v.separate ? v.channels : 1;
  if (v.tile > 0) {
    for (int p = 0; p < planes; ++p)
      for (int y = 0; y < kH; y += v.tile)
        for (int x = 0; x < kW; x += v.tile) {
          std::vector<unsigned char> tile =
              samples(v, v.separate ? p : -1, x, kW, y, y + v.tile, v.tile);
          check(TIFFWriteTile(t, tile.data(), std::uint32_t(x), std::uint32_t(y), 0,
                              std::uint16_t(p)) > 0,
                "tile not written");
        }
    return;
  }
  const int per_plane = (kH + v.rows - 1) / v.rows;
  for (int p = 0; p < planes; ++p)
    for (int s = 0; s < per_plane; ++s) {
      const int y0 = s * v.rows, y1 = std::min(kH, y0 + v.rows);
      std::vector<unsigned char> strip = samples(v, v.separate ? p : -1, 0, kW, y0, y1, kW);
      check(TIFFWriteEncodedStrip(t, std::uint32_t(p * per_plane + s), strip.data(),
                                  tmsize_t(strip.size())) >= 0,
            "strip not written");
    }
}

// Luma for each pixel, then one blue and one red difference for each block
// of h x v pixels, as subsampled YCbCr is stored.
void write_ycbcr(TIFF* t, const TiffVariant& v) {
  const int h = v.subsampling[0], s = v.subsampling[1];
  const int across = (kW + h - 1) / h;
  const int per_strip = v.rows;
  for (int strip = 0; strip * per_strip < kH; ++strip) {
    std::vector<unsigned char> bytes;
    const int y0 = strip * per_strip, y1 = std::min(kH, y0 + per_strip);
    for (int by = y0; by < y1; by += s)
      for (int b = 0; b < across; ++b) {
        for (int dy = 0; dy < s; ++dy)
          for (int dx = 0; dx < h; ++dx) {
            const int x = std::min(kW - 1, b * h + dx), y = std::min(kH - 1, by + dy);
            bytes.push_back(static_cast<unsigned char>(colour_value(x, y, 0, 255)));
          }
        bytes.push_back(static_cast<unsigned char>(colour_value(b * h, by, 1, 255)));
        bytes.push_back(static_cast<unsigned char>(colour_value(b * h, by, 2, 255)));
      }
    check(TIFFWriteEncodedStrip(t, std::uint32_t(strip), bytes.data(), tmsize_t(bytes.size())) >= 0,
          "strip not written");
  }
}

void write_jpeg(TIFF* t, const TiffVariant& v) {
  for (int y = 0; y < kH; ++y) {
    std::vector<unsigned char> row = samples(v, -1, 0, kW, y, y + 1, kW);
    check(TIFFWriteScanline(t, row.data(), std::uint32_t(y), 0) >= 0, "row not written");
  }
}

// The variant's tags, all but the strips'.
void set_layout(TIFF* f, const TiffVariant& v) {
  TIFFSetField(f, TIFFTAG_IMAGEWIDTH, kW);
  TIFFSetField(f, TIFFTAG_IMAGELENGTH, kH);
  if (v.bits_tag) TIFFSetField(f, TIFFTAG_BITSPERSAMPLE, v.bits);
  TIFFSetField(f, TIFFTAG_SAMPLESPERPIXEL, v.channels);
  TIFFSetField(f, TIFFTAG_SAMPLEFORMAT, v.bits == 32 ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
  TIFFSetField(f, TIFFTAG_PLANARCONFIG, v.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  TIFFSetField(f, TIFFTAG_COMPRESSION, v.compression);
  if (v.compression == COMPRESSION_JPEG) TIFFSetField(f, TIFFTAG_JPEGQUALITY, 95);
  if (v.predictor != 1) TIFFSetField(f, TIFFTAG_PREDICTOR, v.predictor);
  if (v.alpha != TiffAlpha::kNone) {
    const std::uint16_t extra =
        v.alpha == TiffAlpha::kAssociated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(f, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  if (v.tile > 0) {
    TIFFSetField(f, TIFFTAG_TILEWIDTH, v.tile);
    TIFFSetField(f, TIFFTAG_TILELENGTH, v.tile);
  } else {
    TIFFSetField(f, TIFFTAG_ROWSPERSTRIP, v.rows);
  }
  switch (v.colour) {
    case TiffColour::kPlain:
      TIFFSetField(f, TIFFTAG_PHOTOMETRIC,
                   v.channels <= 2 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
      break;
    case TiffColour::kYCbCr:
      TIFFSetField(f, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
      TIFFSetField(f, TIFFTAG_YCBCRSUBSAMPLING, v.subsampling[0], v.subsampling[1]);
      if (v.coding) {
        TIFFSetField(f, TIFFTAG_YCBCRCOEFFICIENTS, v.coding->luma);
        TIFFSetField(f, TIFFTAG_REFERENCEBLACKWHITE, v.coding->reference_black_white);
      }
      break;
    case TiffColour::kCmyk:
      TIFFSetField(f, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
      TIFFSetField(f, TIFFTAG_INKSET, INKSET_CMYK);
      break;
    case TiffColour::kJpegYCbCr:
      TIFFSetField(f, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
      TIFFSetField(f, TIFFTAG_YCBCRSUBSAMPLING, v.subsampling[0], v.subsampling[1]);
      TIFFSetField(f, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
      break;
  }
}

void write_tiff(const TiffVariant& v, const std::string& path) {
  const std::string mode = std::string("w") + (v.big_endian ? "b" : "l") + (v.big_tiff ? "8" : "");
  const std::unique_ptr<TIFF, CloseTiff> t(TIFFOpen(path.c_str(), mode.c_str()));
  check(bool(t), "cannot write " + path);
  TIFF* f = t.get();
  set_layout(f, v);
  if (v.colour == TiffColour::kYCbCr)
    write_ycbcr(f, v);
  else if (v.colour == TiffColour::kJpegYCbCr)
    write_jpeg(f, v);
  else
    write_plain(f, v);
  check(TIFFWriteDirectory(f) != 0, "directory not written");
}

// Whether the twin is what libtiff's RGBA interface decodes from the file.
bool twin_decoded_by_libtiff(const TiffVariant& v) {
  return v.colour == TiffColour::kYCbCr && !v.coding;
}

// The RGB of each pixel from the Y, Cb and Cr samples write_ycbcr stored
// for it, by TIFF 6.0's equations: the codes scaled from the file's
// reference black and white to full range (Y to 0..255, Cb and Cr to
// -127..127 about zero), then R = Cr (2 - 2 LumaRed) + Y,
// B = Cb (2 - 2 LumaBlue) + Y, G = (Y - LumaBlue B - LumaRed R) / LumaGreen.
std::vector<unsigned char> rgb_by_the_equations(const TiffVariant& v) {
  const YCbCrCoding& k = *v.coding;
  const float* rbw = k.reference_black_white;
  const auto full = [&](long code, int which, double range) {
    return (double(code) - rbw[which * 2]) * range / (rbw[which * 2 + 1] - rbw[which * 2]);
  };
  const int h = v.subsampling[0], s = v.subsampling[1];
  std::vector<unsigned char> rgb;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The block of chroma holding the pixel starts at a multiple of its
      // size within the pixel's strip.
      const int strip_top = y / v.rows * v.rows;
      const int bx = x / h * h, by = strip_top + (y - strip_top) / s * s;
      const double luma = full(colour_value(x, y, 0, 255), 0, 255);
      const double cb = full(colour_value(bx, by, 1, 255), 1, 127);
      const double cr = full(colour_value(bx, by, 2, 255), 2, 127);
      const double r = cr * (2 - 2 * k.luma[0]) + luma;
      const double b = cb * (2 - 2 * k.luma[2]) + luma;
      const double g = (luma - k.luma[2] * b - k.luma[0] * r) / k.luma[1];
      for (double value : {r, g, b})
        rgb.push_back(static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 255.0))));
    }
  return rgb;
}

// What libtiff itself decodes from a lossy file, as RGB.
std::vector<unsigned char> decoded_by_libtiff(const std::string& path) {
  const std::unique_ptr<TIFF, CloseTiff> t(TIFFOpen(path.c_str(), "r"));
  check(bool(t), "cannot read " + path);
  std::vector<std::uint32_t> raster(std::size_t(kW) * kH);
  check(TIFFReadRGBAImageOriented(t.get(), kW, kH, raster.data(), ORIENTATION_TOPLEFT, 0) != 0,
        "cannot decode " + path);
  std::vector<unsigned char> rgb;
  for (std::uint32_t p : raster) {
    rgb.push_back(static_cast<unsigned char>(TIFFGetR(p)));
    rgb.push_back(static_cast<unsigned char>(TIFFGetG(p)));
    rgb.push_back(static_cast<unsigned char>(TIFFGetB(p)));
  }
  return rgb;
}

void write_png(const std::string& path, int channels, bool alpha, OIIO::TypeDesc type,
               const void* pixels) {
  auto out = OIIO::ImageOutput::create(path);
  OIIO::ImageSpec spec(kW, kH, channels, type);
  spec.alpha_channel = alpha ? channels - 1 : -1;
  // The values as they are: PNG holds colour unassociated with alpha.
  spec.attribute("oiio:UnassociatedAlpha", 1);
  if (!out || !out->open(path, spec) || !out->write_image(type, pixels) || !out->close())
    throw std::runtime_error("cannot write " + path);
}

}  // namespace

void write_tiff_variant(const TiffVariant& v, const std::string& tiff, const std::string& png) {
  write_tiff(v, tiff);
  if (v.coding) {
    const std::vector<unsigned char> rgb = rgb_by_the_equations(v);
    write_png(png, 3, false, OIIO::TypeDesc::UINT8, rgb.data());
    return;
  }
  if (twin_decoded_by_libtiff(v)) {
    const std::vector<unsigned char> rgb = decoded_by_libtiff(tiff);
    write_png(png, 3, false, OIIO::TypeDesc::UINT8, rgb.data());
    return;
  }
  // Each colour of CMYK is what its ink and black leave of white, of the
  // inks written.
  const bool inks = v.colour == TiffColour::kCmyk;
  const long most = most_of(v);
  const int channels = inks ? v.channels - 1 : v.channels;
  std::vector<std::uint16_t> twin;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (int c = 0; c < channels; ++c) {
        if (!inks) {
          twin.push_back(std::uint16_t(straight(v, x, y, c)));
        } else if (c == 3) {
          twin.push_back(std::uint16_t(straight(v, x, y, 4)));
        } else {
          const double left = double(most - straight(v, x, y, c)),
                       black = double(most - straight(v, x, y, 3));
          twin.push_back(std::uint16_t(std::lround(left * black / double(most))));
        }
      }
  if (most == 255) {
    const std::vector<unsigned char> bytes(twin.begin(), twin.end());
    write_png(png, channels, v.alpha != TiffAlpha::kNone, OIIO::TypeDesc::UINT8, bytes.data());
  } else {
    write_png(png, channels, v.alpha != TiffAlpha::kNone, OIIO::TypeDesc::UINT16, twin.data());
  }
}

void write_tiff_variant_cut(const TiffVariant& v, const std::string& tiff, std::uint32_t cut) {
  const std::string whole = tiff + ".whole";
  write_tiff(v, whole);
  const std::unique_ptr<TIFF, CloseTiff> in(TIFFOpen(whole.c_str(), "r"));
  const std::unique_ptr<TIFF, CloseTiff> out(TIFFOpen(tiff.c_str(), "w"));
  check(in && out, "cannot copy " + whole);
  set_layout(out.get(), v);
  // JPEG strips share the tables libtiff writes apart.
  std::uint32_t tables_size = 0;
  void* tables = nullptr;
  if (TIFFGetField(in.get(), TIFFTAG_JPEGTABLES, &tables_size, &tables))
    TIFFSetField(out.get(), TIFFTAG_JPEGTABLES, tables_size, tables);
  const bool tiled = v.tile > 0;
  const std::uint32_t count = tiled ? TIFFNumberOfTiles(in.get()) : TIFFNumberOfStrips(in.get());
  check(cut < count, "no such strip to cut");
  for (std::uint32_t s = 0; s < count; ++s) {
    std::vector<unsigned char> bytes(std::size_t(TIFFGetStrileByteCount(in.get(), s)));
    const tmsize_t size = tmsize_t(bytes.size());
    check((tiled ? TIFFReadRawTile(in.get(), s, bytes.data(), size)
                 : TIFFReadRawStrip(in.get(), s, bytes.data(), size)) == size,
          "cannot read a strip of " + whole);
    const tmsize_t kept = s == cut ? size / 2 : size;
    check((tiled ? TIFFWriteRawTile(out.get(), s, bytes.data(), kept)
                 : TIFFWriteRawStrip(out.get(), s, bytes.data(), kept)) == kept,
          "cannot write a strip of " + tiff);
  }
  check(TIFFWriteDirectory(out.get()) != 0, "directory not written");
}

double twin_step(const TiffVariant& v) {
  if (jpeg(v)) return (v.colour == TiffColour::kJpegYCbCr ? 4.5 : 2.5) / 255;
  const bool inks_and_alpha = v.colour == TiffColour::kCmyk && v.alpha != TiffAlpha::kNone;
  return (inks_and_alpha ? 2.5 : 1.01) / double(most_of(v));
}

namespace {

// A variant named, then changed where it differs.
class Variant {
 public:
  Variant(std::string name, int channels, int bits, std::uint16_t compression) {
    v_.name = std::move(name);
    v_.channels = channels;
    v_.bits = bits;
    v_.compression = compression;
  }
  Variant& alpha(TiffAlpha a) {
    v_.alpha = a;
    return *this;
  }
  Variant& predictor(std::uint16_t p) {
    v_.predictor = p;
    return *this;
  }
  Variant& tiles() {
    v_.tile = 16;
    return *this;
  }
  Variant& rows(int r) {
    v_.rows = r;
    return *this;
  }
  Variant& separate() {
    v_.separate = true;
    return *this;
  }
  Variant& big_endian() {
    v_.big_endian = true;
    return *this;
  }
  Variant& big_tiff() {
    v_.big_tiff = true;
    return *this;
  }
  Variant& colour(TiffColour c, int across = 2, int down = 2) {
    v_.colour = c;
    v_.subsampling[0] = across;
    v_.subsampling[1] = down;
    return *this;
  }
  Variant& coding(YCbCrCoding k) {
    v_.coding = k;
    return *this;
  }
  Variant& without_bits_tag() {
    v_.bits_tag = false;
    return *this;
  }
  operator TiffVariant() const { return v_; }

 private:
  TiffVariant v_;
};

}  // namespace

std::vector<TiffVariant> tiff_variants() {
  using A = TiffAlpha;
  using C = TiffColour;
  // Deflate's two codes: 8, TIFF's own, and 32946, which writers used first.
  constexpr std::uint16_t kNone = COMPRESSION_NONE, kLzw = COMPRESSION_LZW,
                          kPackBits = COMPRESSION_PACKBITS, kDeflate = 8, kOldDeflate = 32946,
                          kJpeg = COMPRESSION_JPEG;
  // Luma of Rec. 709, and codes of black and white each moved from TIFF's
  // defaults by a few steps, the range of each kept: libtiff scales codes
  // in whole steps, truncating, which these take exactly (studio range it
  // makes up to 3 steps off the equations).
  constexpr YCbCrCoding kMoved709{{0.2126f, 0.7152f, 0.0722f}, {10, 265, 120, 247, 136, 263}};
  constexpr std::uint16_t kDifference = PREDICTOR_HORIZONTAL, kFloat = PREDICTOR_FLOATINGPOINT;
  return {
      Variant("grey_1_bit_uncompressed", 1, 1, kNone),
      Variant("grey_1_bit_without_its_bits_tag", 1, 1, kNone).without_bits_tag(),
      Variant("grey_1_bit_without_its_bits_tag_lzw", 1, 1, kLzw).without_bits_tag().rows(16),
      Variant("grey_8_uncompressed", 1, 8, kNone),
      Variant("grey_16_lzw_predictor", 1, 16, kLzw).predictor(kDifference),
      Variant("grey_float_deflate", 1, 32, kDeflate),
      Variant("grey_alpha_8_unassociated_packbits", 2, 8, kPackBits).alpha(A::kUnassociated),
      Variant("grey_alpha_16_associated_deflate", 2, 16, kDeflate).alpha(A::kAssociated),
      Variant("rgb_8_packbits_big_endian", 3, 8, kPackBits).big_endian(),
      Variant("rgb_8_lzw_predictor", 3, 8, kLzw).predictor(kDifference),
      Variant("rgb_16_old_deflate_code_big_endian", 3, 16, kOldDeflate).big_endian(),
      Variant("rgb_float_deflate_float_predictor", 3, 32, kDeflate).predictor(kFloat),
      Variant("rgba_8_unassociated_tiles_deflate", 4, 8, kDeflate).alpha(A::kUnassociated).tiles(),
      Variant("rgba_8_unassociated_tiles_uncompressed", 4, 8, kNone)
          .alpha(A::kUnassociated)
          .tiles(),
      Variant("rgba_8_associated_tiles_lzw", 4, 8, kLzw).alpha(A::kAssociated).tiles(),
      Variant("rgba_16_unassociated_tiles_deflate_predictor", 4, 16, kDeflate)
          .alpha(A::kUnassociated)
          .tiles()
          .predictor(kDifference),
      Variant("rgba_8_unassociated_strips_deflate", 4, 8, kDeflate).alpha(A::kUnassociated),
      Variant("rgba_8_unassociated_separate_planes_lzw", 4, 8, kLzw)
          .alpha(A::kUnassociated)
          .separate(),
      // The strips of each plane counted from its first row: plane 2's last
      // strip holds one row, as plane 1's does.
      Variant("rgba_8_unassociated_separate_planes_deflate_6_rows", 4, 8, kDeflate)
          .alpha(A::kUnassociated)
          .separate()
          .rows(6),
      Variant("rgba_16_associated_separate_planes_tiles_deflate", 4, 16, kDeflate)
          .alpha(A::kAssociated)
          .separate()
          .tiles(),
      Variant("rgba_float_unassociated_big_tiff", 4, 32, kNone).alpha(A::kUnassociated).big_tiff(),
      Variant("rgba_float_associated_tiles_lzw_float_predictor", 4, 32, kLzw)
          .alpha(A::kAssociated)
          .tiles()
          .predictor(kFloat),
      Variant("rgba_8_unassociated_big_tiff_big_endian_tiles_deflate", 4, 8, kDeflate)
          .alpha(A::kUnassociated)
          .big_tiff()
          .big_endian()
          .tiles(),
      Variant("ycbcr_2x2_deflate", 3, 8, kDeflate).colour(C::kYCbCr),
      Variant("ycbcr_2x2_uncompressed", 3, 8, kNone).colour(C::kYCbCr),
      Variant("ycbcr_2x1_lzw", 3, 8, kLzw).colour(C::kYCbCr, 2, 1),
      Variant("ycbcr_2x2_709_moved_codes_by_the_equations", 3, 8, kNone)
          .colour(C::kYCbCr)
          .coding(kMoved709),
      Variant("ycbcr_2x1_full_range_601_by_the_equations", 3, 8, kLzw)
          .colour(C::kYCbCr, 2, 1)
          .coding({{0.299f, 0.587f, 0.114f}, {0, 255, 128, 255, 128, 255}}),
      Variant("jpeg_ycbcr", 3, 8, kJpeg).colour(C::kJpegYCbCr).rows(16),
      Variant("cmyk_8_strips_lzw", 4, 8, kLzw).colour(C::kCmyk),
      Variant("cmyk_8_tiles_deflate", 4, 8, kDeflate).colour(C::kCmyk).tiles(),
      Variant("cmyk_16_tiles_lzw_predictor", 4, 16, kLzw)
          .colour(C::kCmyk)
          .tiles()
          .predictor(kDifference),
      Variant("cmyk_alpha_8_unassociated_strips_packbits", 5, 8, kPackBits)
          .colour(C::kCmyk)
          .alpha(A::kUnassociated),
      Variant("cmyk_alpha_16_associated_tiles_deflate", 5, 16, kDeflate)
          .colour(C::kCmyk)
          .alpha(A::kAssociated)
          .tiles(),
      Variant("cmyk_alpha_8_associated_separate_planes_uncompressed", 5, 8, kNone)
          .colour(C::kCmyk)
          .alpha(A::kAssociated)
          .separate(),
      Variant("jpeg_rgb", 3, 8, kJpeg).rows(16),
      Variant("jpeg_grey", 1, 8, kJpeg).rows(16),
      // As tiffcp -c jpeg makes them of 8-bit grey or RGB with alpha: each
      // sample a component of its JPEG, or planes apart, a JPEG each.
      Variant("rgba_8_unassociated_strips_jpeg", 4, 8, kJpeg).alpha(A::kUnassociated).rows(16),
      Variant("rgba_8_unassociated_tiles_jpeg", 4, 8, kJpeg).alpha(A::kUnassociated).tiles(),
      Variant("rgba_8_unassociated_separate_planes_jpeg", 4, 8, kJpeg)
          .alpha(A::kUnassociated)
          .separate()
          .rows(16),
      Variant("rgba_8_associated_strips_jpeg", 4, 8, kJpeg).alpha(A::kAssociated).rows(16),
      Variant("grey_alpha_8_unassociated_strips_jpeg", 2, 8, kJpeg)
          .alpha(A::kUnassociated)
          .rows(16),
      Variant("grey_alpha_8_unassociated_separate_planes_jpeg", 2, 8, kJpeg)
          .alpha(A::kUnassociated)
          .separate()
          .rows(16),
      Variant("grey_alpha_8_associated_strips_jpeg", 2, 8, kJpeg).alpha(A::kAssociated).rows(16),
      // As tiffcp -c jpeg -r 16 makes them of 8-bit CMYK.
      Variant("cmyk_8_strips_jpeg", 4, 8, kJpeg).colour(C::kCmyk).rows(16),
      Variant("cmyk_8_tiles_jpeg", 4, 8, kJpeg).colour(C::kCmyk).tiles(),
      // libjpeg compresses at most four samples together: a fifth, alpha,
      // takes planes apart, a JPEG each.
      Variant("cmyk_alpha_8_unassociated_separate_planes_jpeg", 5, 8, kJpeg)
          .colour(C::kCmyk)
          .alpha(A::kUnassociated)
          .separate()
          .rows(16),
  };
}

TiffVariant tiff_variant(const std::string& name) {
  for (const TiffVariant& v : tiff_variants())
    if (v.name == name) return v;
  throw std::runtime_error("no TIFF variant " + name);
}
