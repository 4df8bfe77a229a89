#pragma once
// Images of footage layers, read with OpenImageIO: PNG (8 and 16 bits),
// TIFF, OpenEXR (half and float) and whatever else it reads. Grey images
// and images without alpha are made opaque colour.
#include <memory>
#include <string>

#include "host/composition/layer_pixels.h"

namespace fxhost {

// Throws std::runtime_error with the reason ("no such file", ...).
std::shared_ptr<LayerPixels> read_image_file(const std::string& path);

// Writes pixels as an image of `depth` bits per channel (8, 16, or 32 for
// float), the format chosen by the file's extension. Throws
// std::runtime_error.
void write_image_file(const std::string& path, const LayerPixels& pixels, int depth);

}  // namespace fxhost
