#pragma once
// The strips (or tiles) of a TIFF file's first image, found by libtiff and
// checked before OpenImageIO decodes them. OpenImageIO 2.4 inflates Deflate
// strips itself rather than through libtiff: a strip that ends past the end
// of the file it went on inflating from a buffer it had freed, and a strip
// whose data are damaged it takes as they come out, without a word. So each
// strip is checked to lie within the file, and each Deflate strip to
// inflate whole, its checksum right, to the bytes libtiff says its rows
// take (which knows subsampled chroma, tiles and separate planes).
//
// The work is bounded by the image, not by what the file claims: libtiff
// takes as many strips as the image has, however many its tables list, and
// a strip is inflated no further than its rows take, from no more bytes
// than Deflate could need for them.
#include <cstdint>
#include <string>

namespace fxhost {

struct TiffStripCheck {
  // Empty for a file whose strips are sound (or that is no TIFF libtiff
  // opens: OpenImageIO then judges it); else what is wrong, naming the
  // first strip at fault ("it ends inside strip 10 of 17, after 300000
  // bytes").
  std::string problem;
  // What the check cost: bytes read from the file, and bytes inflated.
  std::uint64_t bytes_read = 0;
  std::uint64_t bytes_inflated = 0;
};

TiffStripCheck check_tiff_strips(const std::string& path);

}  // namespace fxhost
