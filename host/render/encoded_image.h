#pragma once
// The output world as the bytes of an image file, the format chosen by the
// file name's extension through OpenImageIO: PNG holds 8 or 16 bits, TIFF
// 8, 16 or float, OpenEXR float. Channels are stored red, green, blue,
// alpha, premultiplied as the world holds them; a 16-bit world's white
// (32768) becomes the file's 65535.
#include <string>

#include "host/render/output_world.h"

namespace fxhost {

// Why a file of that name cannot hold pixels of `depth` bits; empty when it
// can.
std::string image_format_problem(const std::string& name, int depth);

// Throws std::runtime_error with the reason.
std::string encode_image(const OutputWorld& output, const std::string& name);

}  // namespace fxhost
