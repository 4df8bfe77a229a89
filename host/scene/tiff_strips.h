#pragma once
// The strips (or tiles) of a TIFF file's first image, walked by the offsets
// and byte counts of its directory. OpenImageIO 2.4 decodes Deflate strips
// itself instead of through libtiff: a strip that ends past the end of the
// file it goes on to inflate with no bound on its length (on its worker
// threads, from a buffer it frees meanwhile), and a strip that does not
// inflate it takes as it comes out, without a word. So such a file is
// checked before it is decoded.
#include <string>

namespace fxhost {

// Empty for a file that is no TIFF, whose directory this walk does not
// follow (libtiff then judges it), or whose strips all lie within it, each
// Deflate strip inflating whole, its checksum right, to the bytes its rows
// take; else what is wrong, naming the first strip at fault
// ("it ends inside strip 10 of 17, after 300000 bytes").
std::string tiff_strip_problem(const std::string& path);

}  // namespace fxhost
