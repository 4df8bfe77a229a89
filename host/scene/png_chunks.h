#pragma once
// The chunks of a PNG file, walked by their lengths only. libpng meets the
// end of a file that ends early on a path that leaks (its error jumps over
// OpenImageIO's C++ frames), so such a file is refused before it is decoded.
// The walk reads the file once from its start and stops at the first bytes
// that are no chunk, so junk of any length costs no more than the chunks
// before it.
#include <cstdint>
#include <string>

namespace fxhost {

struct PngChunkWalk {
  // Empty for a file that is no PNG, or whose chunks all lie within it up
  // to its end chunk; else where the file ends early or its chunks stop.
  std::string problem;
  std::uint64_t bytes_read = 0;
  // The bytes of its IDAT chunks, the Deflate stream of its pixels.
  std::uint64_t image_data_bytes = 0;
};

PngChunkWalk walk_png_chunks(const std::string& path);

// Empty when `image_data_bytes` of Deflate stream can inflate to the bytes
// the pixels of the PNG at `path` take, as libpng reads its header (or
// when libpng reads no header: the image library then judges the file);
// else why not.
std::string png_data_problem(const std::string& path, std::uint64_t image_data_bytes);

}  // namespace fxhost
