#pragma once
// The chunks of a PNG file, walked by their lengths only. libpng meets the
// end of a file that ends early on a path that leaks (its error jumps over
// OpenImageIO's C++ frames), so such a file is refused before it is decoded.
#include <string>

namespace fxhost {

// Empty for a file that is no PNG, or whose chunks all lie within it up to
// its end chunk; else where the file ends early.
std::string png_end_problem(const std::string& path);

}  // namespace fxhost
