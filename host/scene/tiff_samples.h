#pragma once
// The samples of a TIFF file's first image as libtiff decodes them, for the
// layouts OpenImageIO reads otherwise than the file holds them: a JPEG's
// CMYK, which OpenImageIO 2.4 hands over as RGB under the inks' names even
// when asked for the file's own colour, and a JPEG's grey or RGB with
// alpha, which it reads through libtiff's RGBA interface.
#include <string>

namespace fxhost {

// The `channels` samples of each pixel of the image of `width` x `height`
// pixels at `path` (8 bits each; planes together or apart, strips or
// tiles), strip by strip, into `samples` as floats from 0 to 1. Throws
// std::runtime_error with libtiff's reason, naming the strip or tile it
// could not decode or whose decoder reported damage.
void read_tiff_samples(const std::string& path, int width, int height, int channels,
                       float* samples);

}  // namespace fxhost
