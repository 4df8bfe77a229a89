#pragma once
// Images of footage layers, read with OpenImageIO: PNG (8 and 16 bits),
// TIFF, OpenEXR (half and float) and whatever else it reads. Grey images
// and images without alpha are made opaque colour.
#include <memory>
#include <string>

#include "host/composition/layer_pixels.h"

namespace fxhost {

// The most pixels an image of a scene may have; its float pixels then take
// at most 1.6 GB.
inline constexpr double kMaxImagePixels = 1e8;
// "at most 100 million pixels (10000 x 10000)", as refusals and --help say.
std::string image_size_limit_text();

// Throws std::runtime_error with the reason ("no such file", ...) in one
// short line.
std::shared_ptr<LayerPixels> read_image_file(const std::string& path);

// Writes pixels as an image of `depth` bits per channel (8, 16, or 32 for
// float), the format chosen by the file's extension. Throws
// std::runtime_error.
void write_image_file(const std::string& path, const LayerPixels& pixels, int depth);

}  // namespace fxhost
