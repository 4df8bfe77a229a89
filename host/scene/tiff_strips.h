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
// other compression is decoded by libtiff into room for one strip.
//
// The work is bounded by the image and the file, not by what the file
// claims: libtiff takes as many strips as the image has, however many its
// tables list, and a strip is inflated no further than its rows take, from
// no more bytes than Deflate could need for them.
#include <cstdint>
#include <string>

namespace fxhost {

struct TiffStripCheck {
  // Empty for a file whose strips are sound (or that is no TIFF libtiff
  // opens: OpenImageIO then judges it); else what is wrong, naming the
  // first strip at fault ("it ends inside strip 10 of 17, after 300000
  // bytes").
  std::string problem;
  // What the check cost: bytes read from the file, bytes inflated from
  // Deflate strips, and bytes libtiff decoded from strips of other
  // compressions.
  std::uint64_t bytes_read = 0;
  std::uint64_t bytes_inflated = 0;
  std::uint64_t bytes_decoded = 0;
};

TiffStripCheck check_tiff_strips(const std::string& path);

}  // namespace fxhost
