#pragma once
// The strips (or tiles) of a TIFF file's first image, found by libtiff and
// checked before OpenImageIO decodes them and before the host makes room
// for the image's pixels. OpenImageIO 2.4 inflates Deflate strips itself
// rather than through libtiff: a strip that ends past the end of the file
// it went on inflating from a buffer it had freed, and a strip whose data
// are damaged it takes as they come out, without a word. So each strip is
// checked to lie within the file, and to hold what its rows take (which
// libtiff knows for subsampled chroma, tiles and separate planes): an
// uncompressed strip its rows' bytes; a Deflate strip inflates whole, its
// checksum right, to them; an LZW or PackBits strip has bytes enough to
// decode to them at the most those codes make of a byte; a strip of any
// other compression is decoded by libtiff, and so is an LZW or PackBits
// strip of a colour OpenImageIO would read past damage (YCbCr, CIE
// L*a*b*). A decoded strip is sound when libtiff decodes it whole and its
// decoder reports no damage: libjpeg fills a strip whose data end early
// with grey, and libtiff reads a JPEG picture smaller than its strip, and
// each says so only in a warning. A JPEG strip of several scans is first
// weighed against the buffers libjpeg would make for it (jpeg_scans.h).
//
// The work is bounded by the image and the file, not by what the file
// claims: libtiff takes as many strips as the image has, however many its
// tables list; a strip is inflated no further than its rows take, from no
// more bytes than Deflate could need for them; each strip is decoded once,
// a row at a time (tiles, and strips of subsampled chroma other than
// JPEG's, in growing parts), and no further than the first damage its
// decoder reports, so that a strip cut short costs the data it holds, not
// the rows it claims.
#include <cstdint>
#include <optional>
#include <string>

namespace fxhost {

// The layout of the first image as libtiff reads it from the file, the
// defaults TIFF gives a tag the file leaves out applied.
struct TiffLayout {
  std::uint16_t bits = 1;  // a sample; TIFF's default is 1
  std::uint16_t samples = 1;
  bool has_photometric = false;
  std::uint16_t photometric = 0;
  std::uint16_t compression = 1;
  bool tiled = false;
  bool separate_planes = false;
  std::uint16_t subsampling[2] = {1, 1};  // of YCbCr chroma
  // Of separated inks: 1 for CMYK, TIFF's default, 2 for other inks.
  std::uint16_t inkset = 1;
  // What the first sample past the colour's is (TIFF's ExtraSamples): 0
  // for none or data of no kind said, 1 for associated alpha, 2 for
  // unassociated alpha.
  std::uint16_t first_extra = 0;
};

// "YCbCr subsampled 2 x 2, 3 samples of 8 bits, tiles, no compression".
std::string tiff_layout_text(const TiffLayout& layout);

// Whether an image library that takes the file for `channels` samples of
// `bits` bits a pixel, of photometric interpretation `photometric` (-1 for
// none said), reads it otherwise than libtiff does: as 8-bit samples where
// the file leaves out its BitsPerSample, say. A palette's colours turned
// into RGB are what the library makes of the file, not a difference.
bool tiff_layout_differs(const TiffLayout& layout, int bits, int channels, int photometric);

// The layout of the file's first image; nothing for a file libtiff does
// not open (OpenImageIO then judges it).
std::optional<TiffLayout> read_tiff_layout(const std::string& path);

struct TiffStripCheck {
  // Empty for a file whose strips are sound, or that libtiff does not
  // open; else what is wrong, naming the first strip at fault ("it ends
  // inside strip 10 of 17, after 300000 bytes", "strip 2 of 3 is damaged:
  // Premature end of JPEG file").
  std::string problem;
  // What the check cost: bytes read from the file, bytes inflated from
  // Deflate strips, and bytes libtiff decoded from strips.
  std::uint64_t bytes_read = 0;
  std::uint64_t bytes_inflated = 0;
  std::uint64_t bytes_decoded = 0;
};

TiffStripCheck check_tiff_strips(const std::string& path);

// Decodes every strip through libtiff as check_tiff_strips does: empty
// when all decode whole, else why not, naming the strip. Tells a file the
// image library cannot read from one whose data are damaged.
std::string tiff_decode_problem(const std::string& path);

// Whether libtiff's RGBA interface reads the file's layout.
bool tiff_reads_as_rgba(const std::string& path);

// The pixels of a TIFF of `width` x `height` pixels, read through libtiff's
// RGBA interface (8 bits a channel, colour multiplied by alpha), band by
// band, into `argb`: alpha first, as floats from 0 to 1. Throws
// std::runtime_error with libtiff's reason, naming the rows it could not
// decode.
void read_tiff_rgba(const std::string& path, int width, int height, float* argb);

}  // namespace fxhost
