#pragma once
// TIFF files of the many layouts other programs write, made with libtiff
// itself (not with the host's writer), each with a PNG twin of the same
// pixels made by OpenImageIO's PNG writer: a footage image read from either
// must be the same to within a step of the twin's depth (JPEG's, within
// its loss).
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

enum class TiffAlpha { kNone, kAssociated, kUnassociated };
enum class TiffColour {
  kPlain,      // grey or RGB
  kYCbCr,      // chroma subsampled by `subsampling`, stored as it is
  kJpegYCbCr,  // JPEG compressing YCbCr, written from RGB by libtiff
  kCmyk,       // inks: cyan, magenta, yellow and black, then any alpha
};

// How YCbCr samples become RGB, as the file says: the luma of red, green
// and blue, and the codes of black and white of Y, Cb and Cr.
struct YCbCrCoding {
  float luma[3];
  float reference_black_white[6];
};

struct TiffVariant {
  std::string name;
  int channels = 3;  // 1 to 4, alpha last; 4 or 5 of CMYK
  int bits = 8;      // 1 (one grey channel, strips), 8, 16, or 32 for float
  // Whether the file holds BitsPerSample; TIFF takes 1 where it does not.
  bool bits_tag = true;
  std::uint16_t compression = 1;
  std::uint16_t predictor = 1;
  TiffAlpha alpha = TiffAlpha::kNone;
  int tile = 0;  // the side of square tiles; 0 for strips of `rows` rows
  int rows = 8;
  bool separate = false;  // planes
  bool big_endian = false;
  bool big_tiff = false;
  TiffColour colour = TiffColour::kPlain;
  int subsampling[2] = {2, 2};
  // For kYCbCr, written in the file, the twin then made from the YCbCr
  // samples written by TIFF's equations; else the file leaves both out.
  std::optional<YCbCrCoding> coding;
};

inline void PrintTo(const TiffVariant& v, std::ostream* os) { *os << v.name; }

// An image 53 x 37: no whole number of 16-pixel tiles or 8-row strips.
inline constexpr int kVariantWidth = 53, kVariantHeight = 37;

// Writes the variant to `tiff` and its twin to `png`; throws when either
// cannot be written. The twin of a YCbCr variant without its coding holds
// the pixels libtiff decodes from it; any other's the pixels written (a
// CMYK variant's the colours of the inks written), not a decoding of the
// file.
void write_tiff_variant(const TiffVariant& variant, const std::string& tiff,
                        const std::string& png);

// Writes the variant to `tiff` with strip (or tile) `cut`, counted from 0,
// holding the first half of its bytes, as a copy cut short leaves one.
void write_tiff_variant_cut(const TiffVariant& variant, const std::string& tiff, std::uint32_t cut);

// One step of the twin's depth (1/255 or 1/65535), and a little more: the
// twin's colours are multiplied by its alpha in whole steps, which at 16
// bits rounds a step and a small fraction away from the exact product.
// CMYK with alpha is allowed two and a half: the twin holds each colour, a
// product of two inks, rounded to a step (half a step, then multiplied by
// alpha), and inks stored multiplied by alpha are each rounded in the file
// (up to a step between them). A JPEG variant's twin holds the pixels
// written before compression, smooth, which JPEG at a high quality gives
// back to within two and a half steps, four and a half where it subsamples
// the chroma of YCbCr: far less than a colour multiplied by alpha twice,
// or grey taken for alpha, is off.
double twin_step(const TiffVariant& variant);

// The variants a footage image may come in.
std::vector<TiffVariant> tiff_variants();
// The one of them named `name`; throws when there is none.
TiffVariant tiff_variant(const std::string& name);
